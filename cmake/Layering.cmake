# The layering of the tree: which folder's files belong to which library. Together with the libraries' links
# it says which #include arrows are allowed; tests/layering checks every #include of engine/, game/ and tools/
# against it.

# fg_layer(<target> FOLDERS <folder>...): the files under these folders (relative to the project root) are
# the target's. A file belongs to the target of the longest folder that holds it.
function(fg_layer target)
    cmake_parse_arguments(L "" "" "FOLDERS" ${ARGN})
    if(NOT L_FOLDERS)
        message(FATAL_ERROR "fg_layer(${target}) needs FOLDERS")
    endif()
    foreach(folder IN LISTS L_FOLDERS)
        set_property(GLOBAL APPEND PROPERTY FG_LAYERS "${target}=${folder}")
    endforeach()
endfunction()

# fg_write_layering(<file>): writes every recorded target with its folders and direct links as JSON:
#   {"targets": {"eng_core": {"folders": ["engine/core"], "links": ["eng_base"]}, ...}}
function(fg_write_layering file)
    get_property(layers GLOBAL PROPERTY FG_LAYERS)
    set(targets)
    foreach(entry IN LISTS layers)
        string(REPLACE "=" ";" parts "${entry}")
        list(GET parts 0 target)
        list(GET parts 1 folder)
        list(APPEND targets ${target})
        list(APPEND folders_${target} "\"${folder}\"")
    endforeach()
    list(REMOVE_DUPLICATES targets)
    set(json "{\"targets\": {")
    set(first TRUE)
    foreach(target IN LISTS targets)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "fg_layer: ${target} is not a target")
        endif()
        list(JOIN folders_${target} ", " folders)
        if(NOT first)
            string(APPEND json ",")
        endif()
        set(first FALSE)
        string(APPEND json "\n  \"${target}\": {\"folders\": [${folders}], \"links\": [\"$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>,\", \">\"]}")
    endforeach()
    string(APPEND json "\n}}\n")
    file(GENERATE OUTPUT ${file} CONTENT "${json}")
endfunction()
