#!/usr/bin/env python3
"""Builds the course segments from their short descriptions.

Reads tools/course/segments/*.json and writes, under Assets/Vantry/Resources:
  Levels/<name>.prefab      holes ("kind": "hole")
  BtwLevels/<name>.prefab   joining strips ("kind": "strip")
  Meshes/Course/<name>_<piece>.mesh   the field meshes of each segment

A description (all lengths in world units, x from the segment's left joining point, y from the
left joining point's height):
  name      file and root object name
  kind      "hole" or "strip"
  profile   surface points [[x, y], ...], x increasing; the first and the last piece are flat
            (they are the edge pieces neighbours join on)
  tee       hole only: x of the tee (the ball rests on the surface there)
  cup       hole only: {"x": centre, "width": .., "depth": ..}; cut into the surface
  coins     hole only: [[x, y], ...] coin centres
  decor     [{"x": .., "material": "Environ" | "ThemeObj", "scale": .., "dy": ..}, ...]

Run from anywhere: python3 tools/course/make_course.py [--check]
With --check nothing is written; the script fails when a generated file differs from the tree.
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RESOURCES = os.path.join(ROOT, "Assets", "Vantry", "Resources")
MESH_FOLDER = "Meshes/Course"

GRASS_DEPTH = 0.28      # green top strip, drawn along the surface
MIDDLE_DEPTH = 0.45     # lighter band under it
SHADOW_DEPTH = 0.35     # soft shadow under the band
BODY_DEPTH = 16.0       # ground body below the lowest surface point
BOTTOM_MARGIN = 1.2     # bottom marker below the lowest surface point (the cup aside)
# A strip's bottom marker also stays this far below its right end: a strip is taken only where
# the hole after it, which may dip 1.6 below its start, still fits the view.
STRIP_END_MARGIN = 2.8
HOLE_END_ABOVE_LOW = 0.3
TOP_MARGIN = 0.5        # top marker above the highest thing of the segment
FLAG_HEIGHT = 1.8       # pole top above the cup rim
FLAG_CLEARANCE = 1.25   # the collider is the cloth only: a ball passing the bare pole flies on
FLAG_POLE_WIDTH = 0.12
COIN_SCALE = 0.45
COIN_RADIUS = 0.6       # in coin units: 0.27 world
CUP_TRIGGER_HEIGHT = 0.3
SEAM = 0.02             # overlap of neighbouring ground columns
# The body's top sits this far under the ground line, so the grass drawn over it hides its edge
# completely (the two edges round to pixels differently and the body would peek through).
BODY_SINK = 0.03
PIXELS_PER_UNIT = 100.0

# Texture sizes in pixels (drawn by the art side; sprites are sized from them).
TEX_FLAG = (128, 256)
TEX_HOLE = (128, 128)
TEX_DECOR = {"Environ": (256, 128), "ThemeObj": (256, 384)}
FLAG_POLE_U = 15.0 / 128.0  # where the pole stands in the flag picture

ORDER_BODY, ORDER_SHADOW, ORDER_MIDDLE, ORDER_GRASS = 0, 1, 2, 3
ORDER_DECOR = -2
ORDER_HOLE_UNDER, ORDER_FLAG, ORDER_COIN, ORDER_HOLE_ABOVE = 4, 5, 6, 20


def r(v):
    """Rounds for stable, readable files."""
    v = round(v, 4)
    return 0.0 if v == 0 else v


def fail(msg):
    raise SystemExit("make_course: " + msg)


def surface_y(profile, x):
    for (x0, y0), (x1, y1) in zip(profile, profile[1:]):
        if x0 <= x <= x1:
            t = 0.0 if x1 == x0 else (x - x0) / (x1 - x0)
            return y0 + (y1 - y0) * t
    fail("x %.3f is outside the profile" % x)


def check_profile(desc):
    p = desc["profile"]
    name = desc["name"]
    if len(p) < 3:
        fail(name + ": a profile needs at least 3 points")
    if p[0] != [0, 0] and p[0] != [0.0, 0.0]:
        fail(name + ": the profile starts at [0, 0]")
    for a, b in zip(p, p[1:]):
        if not b[0] > a[0]:
            fail(name + ": profile x must increase")
    if p[0][1] != p[1][1] or p[-1][1] != p[-2][1]:
        fail(name + ": the first and the last piece must be flat")
    # A run may open on any hole, laid with its bottom marker on the view's edge; a hole that
    # ends at its lowest point leaves only the steepest rising strip room to follow it there.
    if desc.get("kind") == "hole" and p[-1][1] < min(y for _, y in p) + HOLE_END_ABOVE_LOW:
        fail(name + ": a hole must end at least %.1f above its lowest point" % HOLE_END_ABOVE_LOW)


def surface_with_cup(desc):
    """The ground line the ball rolls on: the profile with the cup cut in."""
    profile = [tuple(map(float, q)) for q in desc["profile"]]
    cup = desc.get("cup")
    if not cup:
        return profile, None
    cx, w, d = float(cup["x"]), float(cup["width"]), float(cup["depth"])
    left, right = cx - w / 2, cx + w / 2
    yl, yr = surface_y(profile, left), surface_y(profile, right)
    if abs(yl - yr) > 1e-6:
        fail(desc["name"] + ": the cup must sit on a flat stretch")
    bottom = yl - d
    pts = [q for q in profile if q[0] < left - 1e-6]
    pts += [(left, yl), (left, bottom), (right, bottom), (right, yr)]
    pts += [q for q in profile if q[0] > right + 1e-6]
    return pts, {"x": cx, "width": w, "depth": d, "rim": yl, "bottom": bottom}


def strip_quads(points, depth, v0=0.0, v1=1.0, skip=None, reach=(0.0, 0.0)):
    """A band of `depth` under a line: one quad per piece, texture across each piece. Vertical
    pieces and pieces inside `skip` (an x interval: the cup) get none. Neighbouring quads share
    their corner vertices, so the band has neither a gap nor an overlap (an overlap shows as a
    darker line where the band is translucent, and as a notch above a hollow). Only the band's
    two ends reach past the line along their piece (`reach`: left, right), under a neighbour."""
    pieces = [(a, b) for a, b in zip(points, points[1:])
              if abs(b[0] - a[0]) >= 1e-6
              and not (skip and a[0] >= skip[0] - 1e-6 and b[0] <= skip[1] + 1e-6)]
    verts, uvs, tris = [], [], []
    for n, ((x0, y0), (x1, y1)) in enumerate(pieces):
        k = (y1 - y0) / (x1 - x0)
        if n == 0:
            x0, y0 = x0 - reach[0], y0 - k * reach[0]
        if n == len(pieces) - 1:
            x1, y1 = x1 + reach[1], y1 + k * reach[1]
        i = len(verts)
        verts += [[x1, y1, 0], [x0, y0, 0], [x0, y0 - depth, 0], [x1, y1 - depth, 0]]
        uvs += [[1, v0], [0, v0], [0, v1], [1, v1]]
        if abs(y1 - y0) > 1e-6:
            tris += [i + 1, i, i + 3, i + 1, i + 3, i + 2]
        else:
            # The software renderer turns two triangles that make an axis-aligned rectangle into a
            # blit whose edges round differently from its neighbours' and leave a hairline; four
            # triangles around the centre keep the quad on the triangle path.
            verts.append([(x0 + x1) / 2, y0 - depth / 2, 0])
            uvs.append([0.5, (v0 + v1) / 2])
            c = i + 4
            tris += [i, i + 1, c, i + 1, i + 2, c, i + 2, i + 3, c, i + 3, i, c]
    return verts, uvs, tris


def edge_piece(width, joining_left):
    """A flat edge piece of `width`: vertex 0 its right top corner, vertex 1 its left top corner
    (the joining points stay exactly on the piece's ends). The quad reaches SEAM into the
    segment's interior, and a second thin quad reaches SEAM past the joining end under the
    neighbour's edge piece, so neither seam shows."""
    inner = (0.0, SEAM) if joining_left else (SEAM, 0.0)
    verts, uvs, tris = strip_quads([(0, 0), (width, 0)], GRASS_DEPTH, reach=inner)
    lip = (-SEAM, 0) if joining_left else (width, width + SEAM)
    # The lip keeps a full texture range: the software renderer draws an axis-aligned quad as a
    # scaled blit, and a quad whose texture range has no width draws nothing.
    v2, u2, t2 = strip_quads([(lip[0], 0), (lip[1], 0)], GRASS_DEPTH)
    return verts + v2, uvs + u2, tris + [t + len(verts) for t in t2]


def body_mesh(points, bottom, width):
    """Columns from the ground line down to `bottom`. Each column reaches SEAM past its sides
    (and past the segment's ends), so no background shows between neighbours."""
    verts, uvs, tris = [], [], []
    top = max(y for _, y in points)
    span = top - bottom
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if abs(x1 - x0) < 1e-6:
            continue
        x0, x1 = x0 - SEAM, x1 + SEAM
        y0, y1 = y0 - BODY_SINK, y1 - BODY_SINK
        i = len(verts)
        verts += [[x1, y1, 0], [x0, y0, 0], [x0, bottom, 0], [x1, bottom, 0]]
        uvs += [[x1 / width, (top - y1) / span], [x0 / width, (top - y0) / span],
                [x0 / width, 1], [x1 / width, 1]]
        tris += [i + 1, i, i + 3, i + 1, i + 3, i + 2]
    return verts, uvs, tris


def offset(verts, dx, dy):
    return [[r(v[0] - dx), r(v[1] - dy), 0] for v in verts]


def mesh_json(verts, uvs, tris):
    # The renderer takes texture coordinates in 0..1 only.
    clamp = lambda t: min(1.0, max(0.0, t))
    return {"vertices": verts, "uvs": [[r(clamp(u)), r(clamp(v))] for u, v in uvs],
            "triangles": tris}


def mesh_renderer(mesh_name, material, order):
    return {"type": "MeshRenderer", "meshName": mesh_name, "material": material,
            "orderInLayer": order}


def sprite_object(name, pos, scale, material, order, size_px):
    return {"name": name, "position": [r(pos[0]), r(pos[1])],
            "scale": [r(scale[0]), r(scale[1])],
            "components": [{"type": "SpriteRenderer", "material": material,
                            "orderInLayer": order}]}


def build(desc):
    """Returns (prefab object, {mesh name: mesh json})."""
    check_profile(desc)
    name = desc["name"]
    hole = desc["kind"] == "hole"
    points, cup = surface_with_cup(desc)
    width = points[-1][0]
    ys = [y for _, y in points]
    low = min(ys)
    body_bottom = low - BODY_DEPTH
    meshes = {}

    def add_mesh(piece, data):
        mesh_name = "%s/%s_%s" % (MESH_FOLDER, name, piece)
        meshes[mesh_name] = data
        return mesh_name

    # Edge pieces: vertex 0 is the piece's right top corner, vertex 1 its left top corner.
    first, last = points[0:2], points[-2:]
    fl_w = first[1][0] - first[0][0]
    fr_w = last[1][0] - last[0][0]
    edge_l = edge_piece(fl_w, True)
    edge_r = edge_piece(fr_w, False)
    inner = points[1:-1]
    cup_span = (cup["x"] - cup["width"] / 2, cup["x"] + cup["width"] / 2) if cup else None
    grass = strip_quads(inner, GRASS_DEPTH, skip=cup_span)
    # The band and the shadow run straight across the cup at rim height: the cup picture covers
    # them, and the shadow stays unbroken under it.
    profile = [tuple(map(float, q)) for q in desc["profile"]]
    middle = strip_quads(profile, MIDDLE_DEPTH, reach=(SEAM, SEAM))
    middle = ([[v[0], v[1] - GRASS_DEPTH * 0.5, 0] for v in middle[0]], middle[1], middle[2])
    shadow = strip_quads(profile, SHADOW_DEPTH)
    shadow = ([[v[0], v[1] - GRASS_DEPTH * 0.5 - MIDDLE_DEPTH, 0] for v in shadow[0]],
              shadow[1], shadow[2])
    body = body_mesh(points, body_bottom, width)

    # The interior meshes sit at the left edge, lower than the left piece, so the edge-piece
    # search (left-most column, top-most in it) still finds the left piece.
    base_y = body_bottom
    holder_children = [
        {"name": "FieldPtL", "position": [0, r(first[0][1])],
         "components": [mesh_renderer(add_mesh("FieldL", mesh_json(
             offset(edge_l[0], 0, 0), edge_l[1], edge_l[2])), "Materials/GrassUp",
             ORDER_GRASS)]},
        {"name": "FieldPtR", "position": [r(last[0][0]), r(last[0][1])],
         "components": [mesh_renderer(add_mesh("FieldR", mesh_json(
             offset(edge_r[0], 0, 0), edge_r[1], edge_r[2])), "Materials/GrassUp",
             ORDER_GRASS)]},
    ]
    if grass[0]:
        holder_children.append(
            {"name": "GrassUp", "position": [0, r(base_y)],
             "components": [mesh_renderer(add_mesh("GrassUp", mesh_json(
                 offset(grass[0], 0, base_y), grass[1], grass[2])), "Materials/GrassUp",
                 ORDER_GRASS)]})
    holder_children += [
        {"name": "GrassMiddle", "position": [0, r(base_y)],
         "components": [mesh_renderer(add_mesh("GrassMiddle", mesh_json(
             offset(middle[0], 0, base_y), middle[1], middle[2])), "Materials/GrassMiddle",
             ORDER_MIDDLE)]},
        {"name": "Shadow", "position": [0, r(base_y)],
         "components": [mesh_renderer(add_mesh("Shadow", mesh_json(
             offset(shadow[0], 0, base_y), shadow[1], shadow[2])), "Materials/Shadow",
             ORDER_SHADOW)]},
        {"name": "Ground", "position": [0, r(base_y)],
         "components": [mesh_renderer(add_mesh("Ground", mesh_json(
             offset(body[0], 0, base_y), body[1], body[2])), "Materials/Ground",
             ORDER_BODY)]},
        {"name": "GroundUp",
         "components": [{"type": "EdgeCollider", "material": "Physics/Ground",
                         "points": [[r(x), r(y)] for x, y in points]}]},
    ]

    top = max(ys)
    children = [{"name": "FieldPartsHolder", "children": holder_children}]
    extra = []
    if hole:
        tee = float(desc["tee"])
        tee_y = surface_y([tuple(q) for q in desc["profile"]], tee)
        extra.append({"name": "BallPos", "position": [r(tee), r(tee_y)]})
        if not cup:
            fail(name + ": a hole needs a cup")
        cx, rim, cw, cd = cup["x"], cup["rim"], cup["width"], cup["depth"]
        pole_h = FLAG_HEIGHT - FLAG_CLEARANCE
        sprite_h = FLAG_HEIGHT + cd * 0.8
        sprite_w = sprite_h * TEX_FLAG[0] / TEX_FLAG[1]
        s_world = sprite_h / (TEX_FLAG[1] / PIXELS_PER_UNIT)
        flag_scale = (FLAG_POLE_WIDTH, pole_h)
        sprite_pos_world = (cx + (0.5 - FLAG_POLE_U) * sprite_w, rim + FLAG_HEIGHT - sprite_h / 2)
        flag_pos = (cx, rim + FLAG_CLEARANCE + pole_h / 2)
        extra.append({
            "name": "Flag", "position": [r(flag_pos[0]), r(flag_pos[1])],
            "scale": [r(flag_scale[0]), r(flag_scale[1])],
            "components": [{"type": "BoxCollider", "size": [1, 1]}],
            "children": [{
                "name": "FlagPicture",
                "position": [r((sprite_pos_world[0] - flag_pos[0]) / flag_scale[0]),
                             r((sprite_pos_world[1] - flag_pos[1]) / flag_scale[1])],
                "scale": [r(s_world / flag_scale[0]), r(s_world / flag_scale[1])],
                "components": [{"type": "SpriteRenderer", "material": "Materials/Flag",
                                "orderInLayer": ORDER_FLAG}]}]})
        hole_w = TEX_HOLE[0] / PIXELS_PER_UNIT
        hole_sx = cw * 1.45 / hole_w
        extra.append({
            "name": "Cup", "position": [r(cx), r(rim)],
            "children": [
                sprite_object("HoleUnder", (0, -cd / 2), (hole_sx, (cd + 0.1) * 1.2 / hole_w),
                              "Materials/HoleUnder", ORDER_HOLE_UNDER, TEX_HOLE),
                sprite_object("HoleAbove", (0, -0.12), (hole_sx, 0.5 / hole_w),
                              "Materials/HoleAbove", ORDER_HOLE_ABOVE, TEX_HOLE),
                {"name": "LevelCompleteCollider",
                 "position": [0, r(-cd + CUP_TRIGGER_HEIGHT / 2)],
                 "components": [{"type": "BoxCollider", "isTrigger": True,
                                 "size": [r(cw - 0.1), CUP_TRIGGER_HEIGHT]}]}]})
        top = max(top, rim + FLAG_HEIGHT)
        for i, (x, y) in enumerate(desc.get("coins", [])):
            coin_name = "Coin" if i == 0 else "Coin (%d)" % i
            extra.append({
                "name": coin_name, "position": [r(x), r(y)], "scale": COIN_SCALE,
                "components": [
                    {"type": "CircleCollider", "isTrigger": True, "radius": COIN_RADIUS},
                    {"type": "SpriteRenderer", "sprite": "Textures/coin",
                     "orderInLayer": ORDER_COIN}],
                "children": [{"name": "Text", "position": [0, 0, -0.01], "components": [
                    {"type": "TextMesh", "text": "0", "fontSize": 32, "characterSize": 0.022,
                     "color": [0.45, 0.27, 0.02, 1], "orderInLayer": ORDER_COIN + 1}]}]})
            top = max(top, y + 0.3)
    for i, d in enumerate(desc.get("decor", [])):
        mat = d["material"]
        if mat not in TEX_DECOR:
            fail(name + ": unknown decoration material " + mat)
        tw, th = TEX_DECOR[mat]
        s = float(d.get("scale", 0.5))
        h = th / PIXELS_PER_UNIT * s
        x = float(d["x"])
        y = surface_y([tuple(q) for q in desc["profile"]], x) + h / 2 - 0.15 + float(d.get("dy", 0))
        extra.append(sprite_object("%s%d" % (mat, i), (x, y), (s, s), "Materials/" + mat,
                                   ORDER_DECOR, (tw, th)))
        top = max(top, y + h / 2)
    mid = width / 2
    ground_low = min(y for _, y in desc["profile"])
    bottom = ground_low - BOTTOM_MARGIN
    if not hole:
        bottom = min(bottom, desc["profile"][-1][1] - STRIP_END_MARGIN)
    children += [{"name": "TopObj", "position": [r(mid), r(top + TOP_MARGIN)]},
                 {"name": "ButtomObj", "position": [r(mid), r(bottom)]}]
    children += extra
    prefab = {"name": name, "children": children}
    return prefab, meshes


def dump(obj):
    """Compact JSON: two thirds of the indented size, the same JSON."""
    return json.dumps(obj, separators=(",", ":")) + "\n"


def main(argv):
    check = "--check" in argv
    seg_dir = os.path.join(HERE, "segments")
    outputs = {}
    names = set()
    for fname in sorted(os.listdir(seg_dir)):
        if not fname.endswith(".json"):
            continue
        with open(os.path.join(seg_dir, fname), encoding="utf-8") as f:
            desc = json.load(f)
        if desc["name"] != fname[:-5]:
            fail(fname + ": the name must match the file name")
        if desc["name"] in names:
            fail("two segments named " + desc["name"])
        names.add(desc["name"])
        folder = "Levels" if desc["kind"] == "hole" else "BtwLevels"
        prefab, meshes = build(desc)
        outputs["%s/%s.prefab" % (folder, desc["name"])] = dump(prefab)
        for mesh_name, data in meshes.items():
            outputs[mesh_name + ".mesh"] = json.dumps(data, separators=(",", ":")) + "\n"
    stale = []
    for rel, text in sorted(outputs.items()):
        path = os.path.join(RESOURCES, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(rel)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    # Generated files whose description is gone.
    for folder in ("Levels", "BtwLevels", MESH_FOLDER):
        full = os.path.join(RESOURCES, folder)
        if not os.path.isdir(full):
            continue
        for fname in os.listdir(full):
            rel = folder + "/" + fname
            if rel not in outputs and (fname.endswith(".prefab") or fname.endswith(".mesh")):
                stale.append(rel)
                if not check:
                    os.remove(os.path.join(full, fname))
    if check and stale:
        print("out of date: " + ", ".join(stale))
        return 1
    print("%d segments, %d files %s" % (len(names), len(outputs),
                                       "checked" if check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
