#!/usr/bin/env python3
"""Checks the Android build's inputs: every source its CMake branch lists exists, every
library it fetches has an exact version and a SHA-256, and the Gradle files name exact
versions only (no '+', ranges, 'latest' or snapshots)."""
import re
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent
problems = []

cmake = (root / "cmake/android.cmake").read_text()
listed = re.search(r"set\(VANTRY_ANDROID_SOURCES(.*?)\)", cmake, re.S)
if not listed:
    problems.append("cmake/android.cmake lists no VANTRY_ANDROID_SOURCES")
else:
    for source in listed.group(1).split():
        if not (root / source).is_file():
            problems.append(f"the Android build lists {source}, which does not exist")

declared = re.findall(r"FetchContent_Declare\((\w+)(.*?)\)", cmake, re.S)
if not declared:
    problems.append("cmake/android.cmake fetches nothing")
for name, body in declared:
    url = re.search(r"URL\s+(\S+)", body)
    digest = re.search(r"URL_HASH\s+SHA256=([0-9a-f]+)", body)
    if not url or not re.search(r"\d+\.\d+\.\d+|\d{7}", url.group(1)):
        problems.append(f"{name}: no URL of an exact release")
    if not digest or len(digest.group(1)) != 64:
        problems.append(f"{name}: no SHA-256 of 64 hex digits")

exact = re.compile(r"^\d+(\.\d+)+$")
gradle_files = list((root / "android").glob("**/*.gradle"))
for path in gradle_files:
    text = path.read_text()
    rel = path.relative_to(root)
    for coordinate in re.findall(r"'([\w.\-]+:[\w.\-]+:[^']*)'", text):
        version = coordinate.rsplit(":", 1)[1]
        if not exact.match(version):
            problems.append(f"{rel}: {coordinate} is not pinned to an exact version")
    for key, version in re.findall(r"\b(version|ndkVersion)\s+'([^']*)'", text):
        if not exact.match(version):
            problems.append(f"{rel}: {key} '{version}' is not an exact version")
    for key, version in re.findall(r"\b(compileSdk|minSdk|targetSdk)\s+(\S+)", text):
        if not version.isdigit():
            problems.append(f"{rel}: {key} {version} is not a number")
    if "SNAPSHOT" in text or "latest" in text.lower():
        problems.append(f"{rel}: names a snapshot or a latest version")

app = (root / "android/app/build.gradle").read_text()
sdl_cmake = re.search(r"SDL2-(\d+\.\d+\.\d+)\.tar\.gz\s+URL_HASH SHA256=([0-9a-f]{64})", cmake)
if sdl_cmake and (f"sdlVersion = '{sdl_cmake.group(1)}'" not in app
                  or f"sdlSha256 = '{sdl_cmake.group(2)}'" not in app):
    problems.append("the Gradle build's SDL2 Java glue is not the release CMake builds")

wrapper = (root / "android/gradle/wrapper/gradle-wrapper.properties").read_text()
if not re.search(r"gradle-\d+(\.\d+)+-bin\.zip", wrapper):
    problems.append("the Gradle wrapper names no exact Gradle version")

for problem in problems:
    print("android-check:", problem, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"{len(declared)} pinned libraries, {len(gradle_files)} Gradle files: exact versions")
