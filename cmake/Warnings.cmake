# One place for the warning set: every target of the project calls fg_apply_warnings().
option(FG_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(FG_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(fg_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wformat=2
        -ffp-contract=off)
    if(FG_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(FG_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
