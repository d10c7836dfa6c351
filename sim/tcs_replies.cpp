// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_replies.h"

#include "sim_coordinates.h"
#include "sim_query.h"

#include <cmath>

namespace {

// Writes the reply bodies for the account list, the telescope state and the commands. A command
// goes from sim_command_reply(), which finds the account, to command_answer(), which checks the
// command's name, then the user's level, then the items, and only then changes the model. State
// replies are made from a state copy and change nothing. Text echoed from a query passes through
// one_line() first, because a line break in it would add a line to the reply.
constexpr int max_name_size = 64;

// Values that came in a query are echoed on one line: no control bytes.
QByteArray one_line(const QByteArray &text)
{
    QByteArray clean = text;
    for (char &c : clean) {
        // Where char is signed, the bytes of a UTF-8 letter are negative; without the cast they
        // would count as below 0x20 and be blanked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return clean.simplified();
}

QByteArray refusal(const QByteArray &why)
{
    return why + "\nState=Err\n";
}

QByteArray signed_number(double value, int decimals)
{
    const QByteArray text = sim_number(value, decimals);
    // The sign is read from the formatted text: "1.50" becomes "+1.50", and "-1.50" stays.
    return text.startsWith('-') ? text : '+' + text;
}

QByteArray target_line(const Avrel_sim_target &target)
{
    return target.name.toUtf8() + ' ' + sim_ra_text(target.ra_hours) + ' ' + sim_dec_text(target.dec_deg) + " epoch "
        + sim_number(target.epoch, 1);
}

// Reads RA, Dec, Epoch and Name of a Send or Slew; empty result when good.
QByteArray read_target(const Avrel_query_items &items, const QByteArray &command, Avrel_sim_target *target)
{
    // The checks run in the order RA, Dec, Epoch, and the first fault is the one reported. *target
    // is written only after all have passed.
    bool found = false;
    const QByteArray ra_text = sim_query_value(items, "RA", &found);
    if (!found)
        return command + " refused: no R.A. given";
    QString why;
    double ra = 0;
    if (!sim_read_ra(ra_text, &ra, &why))
        return command + " refused: bad R.A. <" + one_line(ra_text) + ">, " + why.toUtf8();
    const QByteArray dec_text = sim_query_value(items, "Dec", &found);
    if (!found)
        return command + " refused: no Decl. given";
    double dec = 0;
    if (!sim_read_dec(dec_text, &dec, &why))
        return command + " refused: bad Decl. <" + one_line(dec_text) + ">, " + why.toUtf8();
    // An absent Epoch means 2000, but an empty one is refused, as it does not read as a number.
    // The negated range below refuses "nan" too.
    double epoch = 2000.0;
    const QByteArray epoch_text = sim_query_value(items, "Epoch", &found);
    if (found) {
        bool number = false;
        epoch = epoch_text.toDouble(&number);
        if (!number || !(epoch >= 1900.0 && epoch <= 2100.0))
            return command + " refused: bad epoch <" + one_line(epoch_text) + ">, want a year from 1900 to 2100";
    }
    QString name = QString::fromUtf8(one_line(sim_query_value(items, "Name")));
    if (name.isEmpty())
        name = QStringLiteral("Unknown");
    // Counts UTF-16 units of the decoded name, not bytes of the query.
    name.truncate(max_name_size);
    *target = make_sim_target(name, ra, dec, epoch);
    return QByteArray();
}

QByteArray profile_name(const Avrel_sim_limit &limit)
{
    return limit.flipped ? QByteArrayLiteral("reverse") : QByteArrayLiteral("direct");
}

QByteArray do_slew(Avrel_telescope_model *model, const Avrel_sim_target &target)
{
    // Fetched first so that a refusal can quote its numbers. slew() makes the same test itself and
    // leaves the model unchanged when it fails.
    const Avrel_sim_limit limit = model->slew_limit(target);
    if (!model->slew(target))
        return refusal("Slew refused: target below the horizon (A " + sim_number(limit.azimuth_deg, 1) + " deg, Z "
                       + sim_number(limit.zenith_deg, 1) + " deg; the " + profile_name(limit)
                       + " profile allows Z up to " + sim_number(limit.limit_zenith_deg, 1) + " deg there)");
    const Avrel_telescope_state state = model->state();
    // The wrap brings the hour angle to the short way round: at sidereal time 1 h, R.A. 23 h gives
    // -22 h, or -330 deg, which wraps to 30 deg, or 2 h.
    const double altitude = 90.0
        - sim_hour_angle_to_horizontal(sim_wrap_180((state.lst_hours - target.ra_hours) * 15.0) / 15.0, target.dec_deg)
              .zenith_deg;
    // Both axes move at once, so the longer of the two ways sets the time. It is rounded up: 45.5
    // deg at 2 deg/s is 22.75, told as 23 s.
    QByteArray second = "Slewing " + sim_number(state.slew_left_deg, 1) + " deg, about "
        + QByteArray::number(std::ceil(state.slew_left_deg / model->slew_speed())) + " s";
    if (state.flipped)
        second += ", telescope flipped";
    // An accepted slew can still end below the horizon, because slew() tests against the horizon
    // profile and not against altitude 0.
    if (altitude < 0)
        second += "; target below the horizon (altitude " + sim_number(altitude, 1) + " deg)";
    return "Slew accepted: " + target_line(target) + '\n' + second + "\nState=Ok\n";
}

QByteArray do_corr(Avrel_telescope_model *model, const Avrel_query_items &items)
{
    if (!model->can_correct())
        return refusal("Corr refused: the telescope is " + model->state().mode_text()
                       + "; offsets need it Slewing or Tracking");
    // Both offsets are read and checked before the model is corrected, so a bad offDec does not
    // leave offHA applied alone.
    double offsets[2] = {0, 0};
    const QByteArray keys[2] = {"offHA", "offDec"};
    for (int i = 0; i < 2; ++i) {
        bool found = false;
        const QByteArray text = sim_query_value(items, keys[i], &found);
        if (!found)
            return refusal("Corr refused: no " + keys[i] + " given");
        bool number = false;
        offsets[i] = text.toDouble(&number);
        // NaN has to be caught here, as it would pass the limit comparisons below.
        if (!number || !std::isfinite(offsets[i]))
            return refusal("Corr refused: " + keys[i] + " <" + one_line(text) + "> is not a number");
    }
    // Offsets add up, and the limits hold for the sum: 10 s in force and 5 s more count as 15 s.
    // The sums are taken before correct(), which adds the new offsets to the model.
    const double total_ha = model->off_ha() + offsets[0];
    const double total_dec = model->off_dec() + offsets[1];
    if (std::fabs(total_ha) > Avrel_telescope_model::max_off_ha
        || std::fabs(total_dec) > Avrel_telescope_model::max_off_dec)
        return refusal("Corr refused: offsets in force would pass the limits (HA "
                       + sim_number(Avrel_telescope_model::max_off_ha, 0) + " s, Dec "
                       + sim_number(Avrel_telescope_model::max_off_dec, 0) + " arcsec)");
    // During a slew correct() only shifts the goal; from Tracking it changes the mode to Moving.
    const bool slewing = model->state().mode == Avrel_tel_mode::slewing;
    model->correct(offsets[0], offsets[1]);
    const QByteArray motion = slewing ? QByteArrayLiteral("Offsets join the slew in progress")
                                      : QByteArrayLiteral("Moving to the offset position");
    return "Corr accepted: HA " + signed_number(offsets[0], 2) + " s, Dec " + signed_number(offsets[1], 1) + " arcsec\n"
        + motion + "\nOffsets in force: HA " + sim_number(total_ha, 2) + " s, Dec " + sim_number(total_dec, 1)
        + " arcsec\nState=Ok\n";
}

QByteArray command_answer(Avrel_telescope_model *model, const Avrel_sim_user *user, const Avrel_query_items &items)
{
    bool found = false;
    const QByteArray command = sim_query_value(items, "Cmd", &found);
    if (!found)
        return refusal("Command refused: no Cmd given");
    int needed = 0;
    if (command == "Send")
        needed = sim_send_level;
    else if (command == "Slew" || command == "Stop" || command == "Corr")
        needed = sim_slew_level;
    else
        return refusal("Command refused: unknown Cmd <" + one_line(command) + ">; use Stop, Send, Slew or Corr");
    // The needed level itself is enough: a level 2 user may Send but not Slew, Stop or Corr. The
    // command is one of the four known words here, so it is echoed as it is.
    if (user->level < needed)
        return refusal("Permission denied: level " + QByteArray::number(user->level) + " user " + user->name
                       + " may not " + command + " (needs level " + QByteArray::number(needed) + ")");

    if (command == "Stop") {
        // Read before stop(), after which the mode is Stopped in either case.
        const bool was_stopped = model->state().mode == Avrel_tel_mode::stopped;
        model->stop();
        return was_stopped ? QByteArrayLiteral("Stop accepted: telescope already stopped\n"
                                               "State=Ok\n")
                           : QByteArrayLiteral("Stop accepted: telescope stopped\nState=Ok\n");
    }
    if (command == "Corr")
        return do_corr(model, items);

    Avrel_sim_target target;
    const QByteArray why = read_target(items, command, &target);
    if (!why.isEmpty())
        return refusal(why);
    // Send only replaces the model's target; the telescope does not move until a Slew.
    if (command == "Send") {
        model->send(target);
        return "Send accepted: " + target_line(target) + "\nState=Ok\n";
    }
    return do_slew(model, target);
}

} // namespace

QByteArray sim_users_reply(const Avrel_sim_users &users)
{
    // Levels and passwords are left out, and an empty account list gives an empty body.
    QByteArray body;
    for (const Avrel_sim_user &user : users) {
        body += user.name;
        if (!user.description.isEmpty())
            body += ' ' + user.description;
        body += '\n';
    }
    return body;
}

QByteArray sim_state_lines(const Avrel_telescope_state &s, const QByteArray &user, int level)
{
    QByteArray body;
    body += "User=" + user + '\n';
    body += "Level=" + QByteArray::number(level) + '\n';
    body += "Stime=" + sim_number(s.lst_hours, 6) + '\n';
    body += "RA=" + sim_number(s.ra_hours, 6) + '\n';
    body += "Dec=" + sim_number(s.dec_deg, 5) + '\n';
    body += "HA=" + sim_number(s.ha_hours, 6) + '\n';
    // The model's azimuth counts from south; limit_of() adds 180 deg to it for the profiles, which
    // count from north.
    body += "A=" + sim_number(s.azimuth_deg, 4) + '\n';
    body += "Z=" + sim_number(s.zenith_deg, 4) + '\n';
    body += "VHA=" + sim_number(s.vha, 4) + '\n';
    body += "VDec=" + sim_number(s.vdec, 2) + '\n';
    body += "offHA=" + sim_number(s.off_ha, 2) + '\n';
    body += "offDec=" + sim_number(s.off_dec, 1) + '\n';
    // The name and the J2000 place are those of the target last sent, so after a Send without a
    // Slew they can differ from the RA and Dec above, where the telescope points.
    body += "ObjName=" + s.target.name.toUtf8() + '\n';
    body += "ra2000=" + sim_ra_text(s.target.ra2000_hours) + '\n';
    body += "dec2000=" + sim_dec_text(s.target.dec2000_deg) + '\n';
    body += "PA=" + sim_number(s.pa_deg, 2) + '\n';
    body += "TCSmode=Simulation\n";
    // The QByteArray is needed because two plain character pointers cannot be added.
    body += QByteArray("TelFlip=") + (s.flipped ? "Yes" : "No") + '\n';
    body += "TelMode=" + s.mode_text() + '\n';
    body += "State=Ok\n";
    return body;
}

QByteArray sim_state_reply(const Avrel_telescope_state &state, const Avrel_sim_users &users,
                           const QByteArray &raw_query)
{
    const Avrel_query_items items = parse_sim_query(raw_query);
    bool has_user = false;
    bool has_pass = false;
    const QByteArray name = sim_query_value(items, "User", &has_user);
    const QByteArray password = sim_query_value(items, "Pass", &has_pass);
    // The client sends no credentials at all when its password is too short.
    if (!has_user && !has_pass)
        return sim_state_lines(state, sim_anonymous_user, sim_anonymous_level);
    // One credential alone also comes here. A missing password reads as empty and matches no
    // account from parse_sim_users(), which wants at least two characters.
    const Avrel_sim_user *user = find_sim_user(users, name, password);
    if (!user)
        return "Permission denied=unknown user or wrong password\nState=Err\n";
    return sim_state_lines(state, user->name, user->level);
}

QByteArray sim_command_reply(Avrel_telescope_model *model, const Avrel_sim_users &users, const QByteArray &raw_query)
{
    const Avrel_query_items items = parse_sim_query(raw_query);
    const Avrel_sim_user *user = find_sim_user(users, sim_query_value(items, "User"), sim_query_value(items, "Pass"));
    if (!user)
        return refusal("Permission denied: unknown user or wrong password");
    // Reached only with a known account, so a failed login leaves the note for a later command.
    if (!model->has_limit_stop())
        return command_answer(model, user, items);
    // The stop at the horizon limit is told with the next command, after its answer.
    const Avrel_sim_limit stop = model->limit_stop();
    // Put together before the command runs, since a Send or Slew would replace the target whose
    // name it tells.
    const QByteArray note = "Stopped at the horizon limit: " + model->state().target.name.toUtf8() + " reached the "
        + profile_name(stop) + " profile at A " + sim_number(stop.azimuth_deg, 1) + " deg, Z "
        + sim_number(stop.zenith_deg, 1) + " deg";
    model->clear_limit_stop();
    QByteArray answer = command_answer(model, user, items);
    // Each answer has a line break after its first line, so the note becomes the second line, in a
    // refusal as well.
    answer.insert(answer.indexOf('\n') + 1, note + '\n');
    return answer;
}
