// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "tcs/tcs_settings.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

class QLabel;
class QSessionManager;
class QTimer;
struct Avrel_command_check;
enum class Avrel_form_error;
struct Avrel_command_texts;
class Avrel_about;
class Avrel_console_log;
class Avrel_tcs_log;
class Avrel_tcs_wait;
class Avrel_help;
class Avrel_list;
class Avrel_night_plan;
class Avrel_sky;
struct Avrel_level_step;
struct Avrel_state_step;
class Ui_Avrel_Obj_List;

// The main window: owns and wires every other part. Its Avrel_object base
// is the receiver of chosen objects; the overrides fill the coordinates
// form instead of record fields.
class Avrel_Obj_List : public QMainWindow, public Avrel_object
{
    Q_OBJECT

public:
    explicit Avrel_Obj_List(QWidget *parent = nullptr);
    ~Avrel_Obj_List() override;

    void set_object(const QString &name, const QString &ra_text, const QString &dec_text,
                    const QString &epoch_text) override;
    void set_object(const QString &name, const QString &ra_text, const QString &dec_text) override;
    void set_object(const QString &ra_text, const QString &dec_text) override;

public slots:
    // A stop asked by a signal (avrel_obj_list_quit.cpp): closes every box
    // and dialog without an answer, keeps unsaved rows in a recovery file
    // and ends as Quit does, without asking.
    void stop_on_signal(const QString &signal_name);
    // The session manager's commitDataRequest: asks about unsaved rows when
    // it allows that, else keeps them in a recovery file.
    void commit_session(QSessionManager &manager);

protected:
    // A window manager's close of the last visible window ends the program:
    // with unsaved list rows it asks first (avrel_obj_list_quit.cpp).
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Slots, in the order of the meta-object table. The form connects the
    // on_... slots by object name; the others are connected in code.
private slots:
    void on_actionQuit_triggered();
    // -- observer identity and commands (avrel_obj_list_identity.cpp, _commands.cpp;
    //    the password field's own slot in avrel_obj_list.cpp) --
    void on_avrel_show_pass_btn_pressed();
    void on_avrel_show_pass_btn_released();
    void on_avrel_get_btn_clicked();
    void on_avrel_send_btn_clicked();
    void on_avrel_set_offset_btn_clicked();
    void on_avrel_stop_btn_clicked();
    void on_avrel_slew_btn_clicked();
    void on_avrel_get_offset_btn_clicked();
    void on_avrel_clear_btn_clicked();
    void on_avrel_passwd_set_btn_clicked();
    void on_avrel_passwd_edt_editingFinished();
    // -- TCS replies and timers (avrel_obj_list_commands.cpp, _identity.cpp, _polling.cpp) --
    void avrel_send_finish();
    void avrel_get_users_finish();
    void avrel_get_timer();
    void avrel_view_timer();
    void avrel_get_finish();
    void avrel_get_error(QNetworkReply::NetworkError code);
    void avrel_get_users_error(QNetworkReply::NetworkError code);
    void avrel_send_error(QNetworkReply::NetworkError code);
    void avrel_show_stat_msg();
    void on_avrel_user_cb_currentTextChanged(const QString &arg);
    // -- objects list actions (avrel_obj_list_list_actions.cpp; the window and
    //    view toggles in avrel_obj_list.cpp) --
    void on_actionClear_list_triggered();
    void on_actionRead_and_Add_list_triggered();
    void on_actionAvrel_List_triggered();
    void on_actionAvrel_Sky_triggered();
    void on_actionViewAvrel_triggered(bool checked);
    void on_actionAZGrid_triggered(bool checked);
    // -- objects list actions, continued --
    void on_actionSave_list_triggered();
    void on_actionInsert_Object_triggered();
    void on_actionAdd_Object_triggered();
    void on_actionRemove_Object_triggered();
    void on_actionInsert_Comment_triggered();
    // -- language switch (avrel_obj_list_language.cpp) --
    void on_actionNatLang_triggered(bool checked);
    // -- Help and About (avrel_obj_list_help_actions.cpp) --
    void on_actionAbout_Qt_triggered();
    void on_actionAbout_triggered();
    void on_actionHelp_triggered();
    // -- TCS log (src/app/avrel_obj_list_log.cpp) --
    void on_actionTcs_Log_triggered();
    // -- night plan (src/app/avrel_obj_list_night_plan.cpp) --
    void on_actionNight_Plan_triggered();
    // commit_session's work: false when the session's end is to be
    // cancelled (the question answered Cancel).
    bool commit_session_data(bool may_ask);

private:
    void open_tcs_log();
    // Shows the waiting notice while reply stays outstanding (src/app/avrel_obj_list_safety.cpp).
    void watch_wait(QNetworkReply *reply);
    void close_tcs_log();
    void create_night_plan();
    void create_list_and_sky_windows();
    void write_start_lines();
    // The settings' and recovery files' lines, after the start lines.
    void write_settings_lines();
    void name_recovery_files();
    // -- ending (avrel_obj_list_quit.cpp) --
    // Quit's closes, the main window's first.
    void close_every_window();
    // Writes the unsaved rows to a new recovery file, says where.
    void keep_unsaved_rows();
    // -- TCS operations (avrel_obj_list_link.cpp and the files above) --
    void request_users();
    void request_state();
    void send_stop();
    void send_command(const QString &command);
    void hasten_polling(int interval);
    void set_label_colors(QLabel *label, const QString &text_name, const QString &background_name);
    // Construction steps of the telescope link: users request and timers.
    void start_tcs_link();
    QNetworkReply *send_tcs_request(const QUrl &url, void (Avrel_Obj_List::*finish)(),
                                    void (Avrel_Obj_List::*error)(QNetworkReply::NetworkError));
    // The reply that sent the notification, when the member still holds it.
    QNetworkReply *held_reply(QNetworkReply *member) const;
    void release_reply(QNetworkReply *&member);
    // Standard-error line and warning box of a failed request; 'after'
    // runs once the box is closed and the reply's finish notification has
    // been handled. The box says box_text, or the error text when empty.
    void report_tcs_error(QNetworkReply *reply, QNetworkReply::NetworkError code, const QString &title,
                          const std::function<void()> &after, const QString &box_text = QString());
    void apply_state_step(const Avrel_state_step &step);
    void apply_level(const Avrel_level_step &step);
    void show_valid_read(bool previous_ok);
    void show_failed_read(bool previous_ok, const QString &error_text);
    void show_link_lost(const QString &error_text);
    // Both mode labels "Unknown" in the failed-read colours.
    void show_modes_unknown();
    // The steps of a failed state or command request after its box: polling
    // goes on a minute later if it ran, and the reply is let go if the
    // member still holds it. Returns whether it was let go here.
    bool finish_failed_request(QNetworkReply *&member, const QPointer<QNetworkReply> &failed, bool timer_ran);
    void refuse_command(Avrel_form_error error, const QString &refused_text);
    // Sends a command the form check let through, or says why not.
    void send_checked_command(const Avrel_command_check &check);
    // The coordinates form's texts and the identity, for check_command.
    Avrel_command_texts form_command_texts() const;
    // Asks before a slew to a target below the horizon; true when the slew
    // may go on (src/app/avrel_obj_list_safety.cpp).
    bool slew_target_confirmed();
    // The sidereal time of now for what is checked or shown now: the last
    // good state reply's advanced to now (the last poll may be a minute
    // old), else the clock's estimate; never no time.
    double present_sidereal_seconds() const;
    void send_queued_stop();
    // No "Level" line has been shown since start, Set or a failed read, so
    // the next one is shown whatever its value (0 included).
    bool level_unshown = true;
    // A Stop pressed while another command was outstanding.
    bool stop_queued = false;
    // A signal asked the program to stop: nothing shows a window again.
    bool stopping = false;
    // -- objects list operations (avrel_obj_list_list_actions.cpp) --
    // Inserts the object of the coordinates form at row, or its name as a
    // comment when the coordinates are not accepted.
    void insert_at_row(int row);
    // -- language, About and Help set-up (avrel_obj_list_language.cpp, _help_actions.cpp) --
    void install_start_translators();
    bool load_app_translation();
    void create_about_and_help();
    void set_application_icon();

    std::unique_ptr<Ui_Avrel_Obj_List> form;
    Avrel_list *list_window = nullptr;
    Avrel_sky *sky_window = nullptr;
    Avrel_objects *objects_list = nullptr;
    Avrel_object *telescope = nullptr;
    QString *tcs_host = nullptr;
    QTimer *get_timer = nullptr;
    QTimer *view_timer = nullptr;
    QElapsedTimer read_clock;
    bool timer_poll = false;
    unsigned int get_interval = 60000;
    unsigned int view_interval = 500;
    QNetworkAccessManager network;
    QNetworkReply *get_reply = nullptr;
    QNetworkReply *send_reply = nullptr;
    QNetworkReply *users_reply = nullptr;
    QString password;
    QString user_name;
    QString chosen_user;
    int user_level = 0;
    QString pending_message;
    QString ra2000_text;
    QString dec2000_text;
    QString pa_text;
    QString tcs_mode;
    QString shown_tcs_mode;
    QString tel_mode;
    QString shown_tel_mode;
    double vha = 0.0;
    double vdec = 0.0;
    double read_azimuth = 0.0;
    double read_zenith = 0.0;
    double azimuth_rate = 0.0;
    double zenith_rate = 0.0;
    bool user_seen = false;
    bool tel_flip = false;
    double pa = 0.0;
    double off_ha = 0.0;
    double off_dec = 0.0;
    bool want_offsets = false;
    bool want_object = false;
    bool state_ok = false;
    // The sidereal time of the last good state reply that had one, and since
    // when it stands, for present_sidereal_seconds(); invalid after a failed
    // read (sidereal_time then holds the clock's estimate).
    double reply_sidereal_time = 0.0;
    QElapsedTimer reply_sidereal_clock;
    QTranslator app_translator;
    QTranslator qt_translator;
    QString app_dir;
    QString app_name;
    QString translation_base;
    QString system_locale;
    Avrel_about *about_window = nullptr;
    Avrel_help *help_window = nullptr;
    // Read once, at the start of construction.
    Avrel_tcs_settings tcs_settings;
    bool on_tcs_host = false;
    bool not_local = false;
    // The TCS log: the daily file and the window that show every console
    // line. Opened first in construction, closed last in destruction.
    std::unique_ptr<Avrel_console_log> console_log;
    Avrel_tcs_log *log_window = nullptr;
    // "Waiting for the TCS…" for commands and the state request of Set.
    Avrel_tcs_wait *tcs_wait = nullptr;
    // Hidden until asked for; closed last by Quit.
    Avrel_night_plan *night_plan_window = nullptr;
};
