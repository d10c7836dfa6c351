// SPDX-License-Identifier: GPL-3.0-or-later
#include "eye_icon.h"

#include <QPixmap>

namespace {

// The picture is compiled in as XPM text, which eye_icon turns into a pixmap and wraps in an icon.
// The first string gives width, height, number of colours and characters per pixel, so the 13
// colour entries and 14 rows after it must match.
const char *const eye_xpm[] = {
    "20 14 13 1",           "c c #a6a6a6",          "j c #acacac",          "f c #b1b1b1",
    "b c #b2b2b2",          "d c #b7b7b7",          "a c #c8c8c8",          "i c #cdcdcd",
    "g c #dedede",          "h c #e3e3e3",          "# c #e9e9e9",          "e c #eeeeee",
    "k c #fafafa",          ". c #ffffff",          "....................", "....................",
    "......#abccda#......", "....edccfaafccde....", "...gccca....acccg...", "..hcccf.#bb#.fccch..",
    "..fccci.fccb.acccb..", "..fccci.jccf.acccf..", "..hcccb.#ff#kbccch..", "...gccca....acccg...",
    "....edccbaabccde....", "......#adccda#......", "....................", "....................",
};

} // namespace

QIcon eye_icon()
{
    // A QPixmap needs the application object to exist, so this cannot serve a static initializer.
    return QIcon(QPixmap(eye_xpm));
}
