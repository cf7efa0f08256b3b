# Writes the C++ source of the EmbeddedResources table.
#   cmake -DTEMPLATE=<EmbeddedResources.cpp.in> -DOUTPUT=<file.cpp> -DFILES=<a|b|...> -P EmbedResources.cmake
# FILES lists the full paths in table order, separated by "|". A resource's identifier is its file
# name with "." replaced by "_". Bytes are written as signed char values so the arrays are plain
# `const char` and the pointers to them are constant-initialised, ready before any static constructor
# in another file looks them up.

foreach(var TEMPLATE OUTPUT FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "EmbedResources.cmake: ${var} is not set")
    endif()
endforeach()

string(REPLACE "|" ";" files "${FILES}")

set(RESOURCE_ARRAYS "")
set(ENTRIES "")
set(NAMED_CONSTANTS "")
set(IDENTIFIERS "")
set(FILE_NAMES "")

foreach(path IN LISTS files)
    get_filename_component(name "${path}" NAME)
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_.]*$")
        message(FATAL_ERROR "EmbedResources.cmake: ${name} does not make a C++ identifier")
    endif()
    string(REPLACE "." "_" id "${name}")
    file(SIZE "${path}" size)

    file(READ "${path}" hex HEX)
    # "89504e47" -> " 89, 50, 4e, 47," -> "-256+0x89,0x50,0x4e,0x47," (bytes above 0x7f as negative chars;
    # the sum comes first, as "0x8e-256" would read as one malformed number)
    string(REGEX REPLACE "(..)" " \\1," bytes "${hex}")
    string(REGEX REPLACE " ([0-7].)," "0x\\1," bytes "${bytes}")
    string(REGEX REPLACE " ([89a-f].)," "-256+0x\\1," bytes "${bytes}")
    string(REGEX REPLACE "(([^,]*,){20})" "\\1\n    " bytes "${bytes}")

    string(APPEND RESOURCE_ARRAYS "const char ${id}Data[] = {\n    ${bytes}0};\n\n")
    string(APPEND ENTRIES "    {${id}Data, ${size}},\n")
    string(APPEND NAMED_CONSTANTS "const char* const ${id} = ${id}Data;\nconst int ${id}Size = ${size};\n\n")
    string(APPEND IDENTIFIERS "    \"${id}\",\n")
    string(APPEND FILE_NAMES "    \"${name}\",\n")
endforeach()

file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUTPUT}" "${text}")
