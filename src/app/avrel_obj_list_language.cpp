// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up translator sequence and the language switch of the main
// window. Every step reports on standard output: the observer reads there
// why the interface stayed English.

#include "app/avrel_about.h"
#include "app/avrel_help.h"
#include "app/avrel_night_plan.h"
#include "app/avrel_obj_list.h"
#include "app/avrel_obj_list_form.h"
#include "app/avrel_tcs_log.h"
#include "list/avrel_list.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>

namespace {

QString load_result(bool loaded)
{
    return loaded ? QStringLiteral(" Ok!") : QStringLiteral(" Fail...");
}

} // namespace

void Avrel_Obj_List::install_start_translators()
{
    // The embedded copy of the translation lives in a static library; this
    // reference keeps it linked into the program.
    Q_INIT_RESOURCE(avrel_translations);

    const QString qt_translations = QLibraryInfo::location(QLibraryInfo::TranslationsPath);

    system_locale = QLocale::system().name();
    app_dir = QCoreApplication::applicationDirPath();
    app_name = QCoreApplication::applicationName();
    translation_base = app_name + QLatin1Char('_') + system_locale;

    // Loading for the C locale finds nothing beside a normal installation:
    // the translator starts empty (English) but is installed once, so the
    // switch only has to reload it in place.
    (void)app_translator.load(QLocale(QStringLiteral("C")), app_name);
    QCoreApplication::installTranslator(&app_translator);

    const QString qt_base = QStringLiteral("qtbase_") + system_locale.left(2);
    const bool qt_loaded = qt_translator.load(qt_base, qt_translations);
    if (qt_loaded)
        QCoreApplication::installTranslator(&qt_translator);
    console_out_line(console_safe(qt_translations + QLatin1Char('/') + qt_base) + load_result(qt_loaded));
}

bool Avrel_Obj_List::load_app_translation()
{
    const bool loaded = app_translator.load(translation_base, app_dir);
    console_out_line(console_safe(app_dir + QLatin1Char('/') + translation_base + QStringLiteral(".qm"))
                     + load_result(loaded));
    return loaded;
}

void Avrel_Obj_List::on_actionNatLang_triggered(bool checked)
{
    const QString english_locale = QStringLiteral("en_US");
    const QString russian_locale = QStringLiteral("ru_RU");
    const QString russian_base = app_name + QLatin1Char('_') + russian_locale;
    const QString russian_help = app_dir + QLatin1Char('/') + app_name + QStringLiteral("_ru_RU.html");
    QString help_path;

    if (checked) {
        if (system_locale != english_locale) {
            if (!load_app_translation()) {
                console_out_line(QStringLiteral("Trying Russian... "));
                translation_base = russian_base;
                load_app_translation();
            }
        } else {
            console_out_line(QStringLiteral("System locale is ") + system_locale
                             + QStringLiteral("... But anyway trying Russian ..."));
            translation_base = russian_base;
            load_app_translation();
        }

        help_path = app_dir + QLatin1Char('/') + app_name + QLatin1Char('_') + system_locale + QStringLiteral(".html");
        if (!QFileInfo::exists(help_path) && system_locale != russian_locale) {
            console_out_line(QStringLiteral("No Help-file for System locale ") + system_locale
                             + QStringLiteral("... Trying Russian one..."));
            help_path = russian_help;
        }
        // An English system has an English manual, yet "in Russian" must
        // still show the Russian one.
        if (system_locale == english_locale)
            help_path = russian_help;
    } else {
        (void)app_translator.load(QLocale(QStringLiteral("C")), app_name);
        help_path = app_dir + QLatin1Char('/') + app_name + QStringLiteral("_en_US.html");
    }

    form->retranslateUi(this);
    form->avrel_level_lab->setText(
        QCoreApplication::translate("Avrel_Obj_List", "User=%1 Level=%2 ").arg(user_name, QString::number(user_level)));
    if (list_window)
        list_window->retranslate();
    if (sky_window)
        sky_window->retranslate();
    about_window->rebuild_about_text();
    help_window->show_help_file(help_path);
    log_window->retranslate();
    night_plan_window->retranslate();
}
