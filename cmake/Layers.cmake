# The core is built as a stack of libraries, one per folder, each linking only the layers beneath it.
# A target sees the headers of a folder only through an include root that holds that one folder (a
# link in the build tree), and it gets the roots of the layers it links and no others: an include that
# reaches up the stack fails to compile instead of quietly tying two layers together.

# dmm_include_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): the target may include
# "<folder>/<file>" for each folder named.
# The source tree's root, also when a project elsewhere (fuzz/) adds the tree as a subdirectory.
get_filename_component(dmm_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set_property(GLOBAL PROPERTY DMM_SOURCE_ROOT "${dmm_source_root}")

function(dmm_include_folders target scope)
    get_property(source_root GLOBAL PROPERTY DMM_SOURCE_ROOT)
    foreach(folder IN LISTS ARGN)
        set(root ${PROJECT_BINARY_DIR}/include/${folder})
        set(link ${root}/${folder})
        set(current "")
        if(IS_SYMLINK ${link})
            file(READ_SYMLINK ${link} current)
        endif()
        if(NOT current STREQUAL "${source_root}/${folder}")
            cmake_path(GET folder PARENT_PATH parent)
            file(MAKE_DIRECTORY ${root}/${parent})
            file(REMOVE ${link})
            file(CREATE_LINK ${source_root}/${folder} ${link} SYMBOLIC)
        endif()
        target_include_directories(${target} ${scope} ${root})
    endforeach()
endfunction()

# dmm_add_layer(<folder> SOURCES <file>... [LINKS <target>...] [PRIVATE_LINKS <target>...]): the
# library dmm_<folder> of the folder's sources, which may include its own headers and those of the
# layers it links.
function(dmm_add_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;LINKS;PRIVATE_LINKS")
    add_library(dmm_${folder} STATIC ${layer_SOURCES})
    dmm_include_folders(dmm_${folder} PUBLIC ${folder})
    target_link_libraries(dmm_${folder} PUBLIC ${layer_LINKS} PRIVATE ${layer_PRIVATE_LINKS})
endfunction()
