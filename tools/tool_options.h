// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every tool and benchmark does with its command line and its
// display, so that they behave alike.

#include <QByteArray>
#include <QCommandLineParser>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// Parses arguments (the application's, the program's name first): an option the
// tool does not know, or one without its value, is refused with the usage
// on standard error and exit status 2 (as refuse_tool_usage() does for what
// the tool itself finds wrong); --help writes the usage and ends the
// program with 0. Either way before the tool has made anything. The parser
// must have addHelpOption().
[[noreturn]] inline void refuse_tool_usage(const QCommandLineParser &parser, const QString &why)
{
    std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(why), qUtf8Printable(parser.helpText()));
    std::exit(2);
}

inline void parse_tool_options(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments))
        refuse_tool_usage(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.optionNames().contains(QStringLiteral("help-all"))) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        std::exit(0);
    }
}

// The command line of a program that takes no arguments but --help.
inline void parse_no_arguments(const QString &description, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parse_tool_options(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        refuse_tool_usage(parser, QStringLiteral("No arguments."));
}

// The command line of a picture maker: at most one folder to write into,
// else fallback.
inline QString parse_folder_argument(const QString &description, const QStringList &arguments, const QString &fallback)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the pictures go (default: docs/ of the sources)."),
                                 QStringLiteral("[folder]"));
    parse_tool_options(parser, arguments);
    if (parser.positionalArguments().size() > 1)
        refuse_tool_usage(parser, QStringLiteral("One folder at most."));
    return parser.positionalArguments().value(0, fallback);
}

// Without a display Qt would abort: the tool draws offscreen then. A
// platform chosen by QT_QPA_PLATFORM stays.
inline void use_offscreen_without_display()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
