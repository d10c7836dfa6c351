// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_form.h"

#include "objects/number_text.h"

#include <QRegularExpression>

#include <cmath>

// Checks the form's texts and turns them into the query items of one request. The validators
// expect text that is already simplified, which check_command() sees to before it calls them. Both
// builders test the password first and stop at the first error, so a result carries either an
// error or items, not both.
bool valid_ra_text(const QString &simplified)
{
    // Tests the shape only, not the ranges: 25:61:61 matches as well as 12:30:45.5. The pattern is
    // static so that it is built once.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+:[0-9]+:[0-9]+[.0-9]*$"));
    return simplified.size() > 2 && pattern.match(simplified).hasMatch();
}

bool valid_dec_text(const QString &simplified)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]*[0-9]+:[0-9]+:[0-9]+[.0-9]*$"));
    return simplified.size() > 2 && pattern.match(simplified).hasMatch();
}

bool valid_epoch_text(const QString &simplified)
{
    if (simplified.size() <= 3)
        return false;
    bool ok = false;
    const double epoch = finite_number(simplified, &ok);
    // The upper end is open: 1950 and 2098.9 pass, 2099 does not.
    return ok && epoch >= 1950.0 && epoch < 2099.0;
}

bool valid_offsets(const QString &off_ha, const QString &off_dec)
{
    // Both fields must be filled in, even when one offset alone would be large enough; a zero has
    // to be typed.
    if (off_ha.isEmpty() || off_dec.isEmpty())
        return false;
    bool ha_ok = false;
    bool dec_ok = false;
    const double ha = finite_number(off_ha, &ha_ok);
    const double dec = finite_number(off_dec, &dec_ok);
    // The thresholds themselves do not count: 0.005 with 0.05 is refused, while 0 with -0.06
    // passes on the second value.
    return ha_ok && dec_ok && (std::fabs(ha) > 0.005 || std::fabs(dec) > 0.05);
}

Avrel_command_check check_stop(const QString &user, const QString &password)
{
    Avrel_command_check check;
    if (password.isEmpty()) {
        check.error = Avrel_form_error::empty_password;
        return check;
    }
    check.items = {{QStringLiteral("User"), user},
                   {QStringLiteral("Pass"), password},
                   {QStringLiteral("Cmd"), QStringLiteral("Stop")}};
    return check;
}

Avrel_command_check check_command(const QString &command, const Avrel_command_texts &texts)
{
    Avrel_command_check check;
    if (texts.password.isEmpty()) {
        check.error = Avrel_form_error::empty_password;
        return check;
    }
    // Gathered apart from the result and handed over only at the end, so a refusal on the way
    // returns no half-filled items.
    Avrel_request_items items{{QStringLiteral("User"), texts.user}, {QStringLiteral("Pass"), texts.password}};

    // "Stop" begins with S too and would be asked for coordinates here; its request comes from
    // check_stop().
    if (command.startsWith(QLatin1Char('S'))) {
        const QString ra = texts.ra.simplified();
        if (!valid_ra_text(ra)) {
            check.error = Avrel_form_error::bad_ra;
            check.refused_text = ra;
            return check;
        }
        items.append({QStringLiteral("RA"), ra});
        const QString dec = texts.dec.simplified();
        if (!valid_dec_text(dec)) {
            check.error = Avrel_form_error::bad_dec;
            check.refused_text = dec;
            return check;
        }
        items.append({QStringLiteral("Dec"), dec});
        const QString epoch = texts.epoch.simplified();
        // An unusable epoch does not refuse the command as a bad RA or Dec does; the item is just
        // left out, and so is an empty name.
        if (valid_epoch_text(epoch))
            items.append({QStringLiteral("Epoch"), epoch});
        const QString name = texts.name.simplified();
        if (!name.isEmpty())
            items.append({QStringLiteral("Name"), name});
        items.append({QStringLiteral("Mess"), QStringLiteral("from Avrel_Obj_List")});
    } else if (command.startsWith(QLatin1String("Cor"))) {
        const QString off_ha = texts.off_ha.simplified();
        const QString off_dec = texts.off_dec.simplified();
        if (!valid_offsets(off_ha, off_dec)) {
            check.error = Avrel_form_error::bad_offsets;
            return check;
        }
        items.append({QStringLiteral("offHA"), off_ha});
        items.append({QStringLiteral("offDec"), off_dec});
    }
    // A command that matches neither branch gets here with only the user and password before it.
    items.append({QStringLiteral("Cmd"), command});
    check.items = items;
    return check;
}
