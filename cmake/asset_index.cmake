# Writes the asset index of the resources root as a C++ source: one line per file,
# "<size> <name relative to the root>", in byte order of the names. Hidden files are left out,
# as the APK packer leaves them out. Run with -DROOT=<resources root> -DOUT=<source to write>.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(SORT files)
set(index "")
foreach(name IN LISTS files)
    file(SIZE "${ROOT}/${name}" size)
    string(APPEND index "${size} ${name}\n")
endforeach()
set(text "// Made by cmake/asset_index.cmake from the resources folder; not edited by hand.\n")
string(APPEND text "#include \"engine/resources/indexed_asset_source.h\"\n\n")
string(APPEND text "std::string_view engine::builtInAssetIndex() {\n")
string(APPEND text "    return R\"vantry_index(${index})vantry_index\";\n}\n")
file(WRITE "${OUT}.new" "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
