// One frame of world drawing at 1280 x 720 on the software renderer (the headless path): 2,000
// sprites of four kinds, a 500-quad mesh refilled every frame and 20 text labels. Reports the
// median frame time and the allocations per frame (expected 0) as counters.
//
// The argument is how many sprites in a hundred are rotated: the software renderer copies an
// upright sprite as a rectangle but rasterises a turned one triangle by triangle, which costs
// several times more, so the typical scene (a few turned) and the worst case (all) are both
// measured.
//
// BM_RenderGeometryPastTheEdges draws a course-like strip of upright quads, large sprites and a
// few turned ones that reach past the screen's edges, at a scale of 1 (as the game's ground
// strips reach below the screen) and of 300 (a mesh scaled far beyond any screen): the batch
// cuts them to the screen, so at 300 each piece costs what filling the screen once costs
// (uncut, the renderer would stretch each sprite into a surface of gigabytes first).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 2000;
constexpr int kMeshQuads = 500;
constexpr int kLabels = 20;

std::shared_ptr<Texture> ballTexture(Uint8 r, Uint8 g, Uint8 b) {
    const int size = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    // A disc with a soft edge, so blending does real work.
    SDL_LockSurface(s);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - size / 2 + 0.5f, y - size / 2 + 0.5f) / (size / 2);
            auto a = static_cast<Uint8>(255.0f * std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f));
            row[x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    }
    SDL_UnlockSurface(s);
    return detail::textureFromSurface("Ball", s);
}

// The game's font: in the source tree when the build names it, else in the Assets link the
// build puts beside the game (the benchmark runs one folder below it).
std::filesystem::path findFont() {
    namespace fs = std::filesystem;
    const fs::path relative = "Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf";
    std::error_code error;
#ifdef VANTRY_SOURCE_DIR
    if (fs::exists(fs::path(VANTRY_SOURCE_DIR) / relative, error))
        return fs::path(VANTRY_SOURCE_DIR) / relative;
#endif
    fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path())
        if (fs::exists(dir / relative, error))
            return dir / relative;
    return relative;
}

void refill(Mesh& mesh, float t) {
    mesh.clear();
    for (int q = 0; q < kMeshQuads; ++q) {
        float x = -6.0f + 12.0f * static_cast<float>(q) / kMeshQuads;
        float y = -2.5f + 0.5f * std::sin(t + 0.05f * static_cast<float>(q));
        Color c(0.2f, 0.6f + 0.4f * std::sin(0.1f * static_cast<float>(q)), 0.3f, 0.8f);
        int a = mesh.addVertex({x, y, 0.0f}, {0, 1}, c);
        mesh.addVertex({x + 0.02f, y, 0.0f}, {1, 1}, c);
        mesh.addVertex({x + 0.02f, y + 0.4f, 0.0f}, {1, 0}, c);
        mesh.addVertex({x, y + 0.4f, 0.0f}, {0, 0}, c);
        mesh.addTriangle(a, a + 1, a + 2);
        mesh.addTriangle(a, a + 2, a + 3);
    }
}

void BM_RenderWorldFrame(benchmark::State& state) {
    Log::setEcho(false);
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    if (!display) {
        state.SkipWithError("no offscreen display");
        return;
    }
    auto device = std::make_unique<RenderDevice>(display->renderer(), kWidth, kHeight);
    Scene scene;
    auto cameraObject = scene.createObject("Camera");
    cameraObject->transform().setPosition({0.0f, 0.0f, -10.0f});
    auto camera = cameraObject->addComponent<Camera>();
    camera->setOrthographicSize(3.6f);

    const std::shared_ptr<Texture> textures[] = {
        ballTexture(255, 255, 255), ballTexture(255, 80, 40), ballTexture(60, 160, 255),
        ballTexture(250, 220, 40)};
    std::uint32_t seed = 12345;
    auto random01 = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kSprites; ++i) {
        auto object = scene.createObject("Sprite");
        object->transform().setPosition(
            {-6.4f + 12.8f * random01(), -3.6f + 7.2f * random01(), random01()});
        float angle = 360.0f * random01();
        if (i % 100 < state.range(0))
            object->transform().setLocalAngleZ(angle);
        auto sprite = object->addComponent<SpriteRenderer>();
        // Sprites of a kind share an order in the layer, as a game's props do.
        sprite->setSprite(textures[i % 4]->sprite());
        sprite->setOrderInLayer(i % 4);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->markDynamic();
    scene.createObject("Grass")->addComponent<MeshRenderer>()->setMesh(mesh);

    std::shared_ptr<Font> font = Font::fromFile(findFont(), "Fonts/WenQuanYiMicroHei");
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    for (int i = 0; i < kLabels; ++i) {
        auto label = scene.createObject("Label")->addComponent<TextMesh>();
        label->transform().setPosition({-5.0f + 2.5f * (i % 5), 3.0f - 1.5f * (i / 5), 0.0f});
        label->setFont(font);
        label->setText((i % 2 ? "关卡 " : "Par ") + std::to_string(i + 1));
        label->setFontSize(28);
    }

    RenderSystem system;
    float t = 0.0f;
    auto frame = [&] {
        t += 1.0f / 60.0f;
        refill(*mesh, t);
        display->clear(system.clearColor());
        system.draw(scene);
    };
    for (int i = 0; i < 5; ++i)
        frame();  // warm-up: textures, text, buffers

    std::vector<double> times;
    times.reserve(1 << 16);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::uint64_t before = allocationCount();
        frame();
        allocations += allocationCount() - before;
        if (times.size() < times.capacity())
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = system.lastFrame().drawCalls;

    scene.clear();
    scene.flushDestroyed();
    device.reset();
    Log::setEcho(true);
}

void BM_RenderGeometryPastTheEdges(benchmark::State& state) {
    Log::setEcho(false);
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    if (!display) {
        state.SkipWithError("no offscreen display");
        return;
    }
    auto device = std::make_unique<RenderDevice>(display->renderer(), kWidth, kHeight);
    Scene scene;
    auto cameraObject = scene.createObject("Camera");
    cameraObject->transform().setPosition({0.0f, 0.0f, -10.0f});
    cameraObject->addComponent<Camera>()->setOrthographicSize(3.6f);
    const float scale = static_cast<float>(state.range(0));

    // Ground strips: 40 upright quads 0.5 wide and 6 tall from below the screen's bottom.
    auto ground = std::make_shared<Mesh>();
    for (int q = 0; q < 40; ++q) {
        float x = -10.0f + 0.5f * static_cast<float>(q);
        float top = -2.0f + 0.4f * std::sin(0.3f * static_cast<float>(q));
        int a = ground->addVertex({x, top, 0.0f}, {0, 0});
        ground->addVertex({x + 0.5f, top, 0.0f}, {1, 0});
        ground->addVertex({x + 0.5f, top - 6.0f, 0.0f}, {1, 1});
        ground->addVertex({x, top - 6.0f, 0.0f}, {0, 1});
        ground->addTriangle(a, a + 1, a + 2);
        ground->addTriangle(a, a + 2, a + 3);
    }
    auto groundObject = scene.createObject("Ground");
    groundObject->transform().setLocalScale({scale, scale, 1.0f});
    auto groundRenderer = groundObject->addComponent<MeshRenderer>();
    groundRenderer->setMesh(ground);
    auto groundMaterial = std::make_shared<Material>();
    const std::shared_ptr<Texture> texture = ballTexture(140, 90, 50);
    groundMaterial->setMainTexture(texture);
    groundRenderer->setMaterial(groundMaterial);
    for (int i = 0; i < 12; ++i) {
        auto object = scene.createObject("Big");
        object->transform().setPosition({-6.0f + 1.1f * static_cast<float>(i), 3.0f, 1.0f});
        object->transform().setLocalScale({4.0f * scale, 4.0f * scale, 1.0f});
        if (i % 4 == 0)
            object->transform().setLocalAngleZ(15.0f * static_cast<float>(i));
        object->addComponent<SpriteRenderer>()->setSprite(texture->sprite());
    }

    RenderSystem system;
    auto frame = [&] {
        display->clear(system.clearColor());
        system.draw(scene);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    std::vector<double> times;
    times.reserve(1 << 16);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::uint64_t before = allocationCount();
        frame();
        allocations += allocationCount() - before;
        if (times.size() < times.capacity())
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["triangles"] = system.lastFrame().triangles;

    scene.clear();
    scene.flushDestroyed();
    device.reset();
    Log::setEcho(true);
}

}  // namespace

BENCHMARK(BM_RenderGeometryPastTheEdges)->ArgName("scale")->Arg(1)->Arg(300)->Unit(
    benchmark::kMillisecond);

BENCHMARK(BM_RenderWorldFrame)
    ->ArgName("rotated_percent")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
