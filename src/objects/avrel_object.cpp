// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_object.h"

#include "coordinate_text.h"

#include <QLocale>

Avrel_object::Avrel_object()
{
    set_c_locale();
}

Avrel_object::Avrel_object(C_locale_set) { }

void Avrel_object::set_c_locale()
{
    // Lists are read by the hundred thousand records; setting the default
    // locale costs far more than looking at it.
    static const QLocale c_locale(QLocale::C, QLocale::AnyCountry);
    if (QLocale() != c_locale)
        QLocale::setDefault(c_locale);
}

Avrel_object::~Avrel_object() = default;

void Avrel_object::set_object(const QString &name_text, const QString &ra_value, const QString &dec_value,
                              const QString &epoch_value)
{
    name = name_text;
    ra_text = ra_value;
    dec_text = dec_value;
    epoch_text = epoch_value;
    read_coordinates();
}

void Avrel_object::adopt_texts(QString &&name_text, QString &&ra_value, QString &&dec_value, QString &&epoch_value)
{
    name = std::move(name_text);
    ra_text = std::move(ra_value);
    dec_text = std::move(dec_value);
    epoch_text = std::move(epoch_value);
    read_coordinates();
}

void Avrel_object::read_coordinates()
{
    ra = ra_from_text(ra_text);
    dec = dec_from_text(dec_text);
}

// The shorter forms dispatch through the virtual table, so that on the main
// window they end in its overrides.
void Avrel_object::set_object(const QString &name_text, const QString &ra_value, const QString &dec_value)
{
    set_object(name_text, ra_value, dec_value, QStringLiteral("2000.0"));
}

void Avrel_object::set_object(const QString &ra_value, const QString &dec_value)
{
    set_object(QStringLiteral("Unknown"), ra_value, dec_value);
}
