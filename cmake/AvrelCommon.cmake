# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language standard, the warnings and the
# Qt defines for every target of the project.
add_library(avrel_common INTERFACE)
target_compile_features(avrel_common INTERFACE cxx_std_17)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(avrel_common INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor
                                   -Woverloaded-virtual -Wcast-qual>)
# CI builds with every warning an error (./test --werror).
option(AVREL_WERROR "Treat compiler warnings as errors" OFF)
if(AVREL_WERROR)
    target_compile_options(avrel_common INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()
target_compile_definitions(avrel_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    # Concatenations build their result once; an auto must never hold one
    # (it would keep references to temporaries).
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

# AddressSanitizer and UndefinedBehaviorSanitizer over every target, the
# Qt libraries excepted. CI runs the whole suite so (./test --sanitize).
option(AVREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(AVREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # Lets a test leave out what only an uninstrumented build can promise,
    # such as a bound on resident memory.
    add_compile_definitions(AVREL_SANITIZED=1)
endif()
