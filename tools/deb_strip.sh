#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The strip that the Debian package build hands to CMake (CMAKE_STRIP): as
# Debian's dh_strip does, it also drops the .comment and .note sections,
# which a stripped binary does not need.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
