// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

#include <memory>

class Ui_Avrel_tcs_log;

// The TCS log window: the console's lines as they come, each with its UTC
// time stamp and stream, the last log_window_lines of them. Shown and
// hidden from the Windows menu; it never keeps the program running.
class Avrel_tcs_log : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Avrel_tcs_log(QWidget *parent = nullptr);
    ~Avrel_tcs_log() override;

    void append_line(const QString &line);
    void retranslate();

private:
    std::unique_ptr<Ui_Avrel_tcs_log> form;
};

constexpr int log_window_lines = 10000;
