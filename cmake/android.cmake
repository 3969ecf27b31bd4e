# The Android build (Gradle's externalNativeBuild with the NDK): the libraries the desktop
# build takes from Debian come from pinned source releases instead, each checked against its
# SHA-256, and the game is the shared library "main" that SDL's activity loads. Included from
# CMakeLists.txt only when ANDROID is set; desktop and CI never fetch any of it.
include(FetchContent)

# SDL2 is the shared libSDL2.so its Java side expects (its JNI entry points live there); the
# other libraries go statically into libmain.so. What the game does not read is left out.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED ON CACHE BOOL "" FORCE)
# The sounds are Ogg Vorbis (the vendored stb_vorbis decodes them); no other format is shipped.
set(SDL2MIXER_VORBIS ON CACHE BOOL "" FORCE)
set(SDL2MIXER_OPUS OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MOD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MIDI OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_FLAC OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(JSON_BuildTests OFF CACHE BOOL "" FORCE)

FetchContent_Declare(SDL2
    URL https://github.com/libsdl-org/SDL/releases/download/release-2.26.5/SDL2-2.26.5.tar.gz
    URL_HASH SHA256=ad8fea3da1be64c83c45b1d363a6b4ba8fd60f5bde3b23ec73855709ec5eabf7)
FetchContent_Declare(SDL2_image
    URL https://github.com/libsdl-org/SDL_image/releases/download/release-2.8.2/SDL2_image-2.8.2.tar.gz
    URL_HASH SHA256=8f486bbfbcf8464dd58c9e5d93394ab0255ce68b51c5a966a918244820a76ddc)
FetchContent_Declare(SDL2_ttf
    URL https://github.com/libsdl-org/SDL_ttf/releases/download/release-2.20.2/SDL2_ttf-2.20.2.tar.gz
    URL_HASH SHA256=9dc71ed93487521b107a2c4a9ca6bf43fb62f6bddd5c26b055e6b91418a22053)
FetchContent_Declare(SDL2_mixer
    URL https://github.com/libsdl-org/SDL_mixer/releases/download/release-2.6.3/SDL2_mixer-2.6.3.tar.gz
    URL_HASH SHA256=7a6ba86a478648ce617e3a5e9277181bc67f7ce9876605eea6affd4a0d6eea8f)
FetchContent_Declare(box2d
    URL https://github.com/erincatto/box2d/archive/v2.4.1.tar.gz
    URL_HASH SHA256=d6b4650ff897ee1ead27cf77a5933ea197cbeef6705638dd181adc2e816b23c2)
FetchContent_Declare(nlohmann_json
    URL https://github.com/nlohmann/json/archive/v3.12.0/json-3.12.0.tar.gz
    URL_HASH SHA256=4b92eb0c06d10683f7447ce9406cb97cd4b453be18d7279320f7b2f025c10187)
FetchContent_Declare(sqlite3
    URL https://www.sqlite.org/2026/sqlite-autoconf-3510200.tar.gz
    URL_HASH SHA256=fbd89f866b1403bb66a143065440089dd76100f2238314d92274a082d4f2b7bb)
FetchContent_MakeAvailable(SDL2 SDL2_image SDL2_ttf SDL2_mixer box2d nlohmann_json)

# SQLite's amalgamation ships without a CMake build of its own.
FetchContent_MakeAvailable(sqlite3)
add_library(vantry_sqlite3 STATIC ${sqlite3_SOURCE_DIR}/sqlite3.c)
target_include_directories(vantry_sqlite3 PUBLIC ${sqlite3_SOURCE_DIR})
add_library(SQLite::SQLite3 ALIAS vantry_sqlite3)

# The names the desktop build gets from find_package.
if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2)
endif()
if(NOT TARGET SDL2_image::SDL2_image)
    add_library(SDL2_image::SDL2_image ALIAS SDL2_image)
endif()
if(NOT TARGET SDL2_ttf::SDL2_ttf)
    add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf)
endif()
if(NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)
endif()
if(NOT TARGET box2d::box2d)
    add_library(box2d::box2d ALIAS box2d)
endif()

# Sources only the Android build compiles, on top of src/engine and src/game. The packaging
# check (make android-check) fails when one of them is missing.
set(VANTRY_ANDROID_SOURCES
    src/main.cpp
    src/engine/platform/android_jni_env.cpp
    src/engine/app/android_data_paths.cpp
    src/game/services/jni_java_bridge.cpp
    src/game/services/android_java_bridge.cpp
)
