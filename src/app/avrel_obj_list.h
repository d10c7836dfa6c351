#pragma once

#include "objects/avrel_object.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

class QLabel;
class QTimer;
class Avrel_about;
class Avrel_help;
class Avrel_list;
class Avrel_sky;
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

    // Outcome of the host test, for the third start line.
    bool running_on_tcs_host() const { return on_tcs_host; }
    bool running_not_local() const { return not_local; }

    // Slots, in the order of the meta-object table. The form connects the
    // on_... slots by object name; the others are connected in code.
private slots:
    void on_actionQuit_triggered();
    // -- observer identity and commands (src/tcs) --
    void on_avrel_passwd_edt_editingFinished();
    // -- state polling and identity (src/tcs) --
    // -- objects list actions (src/list) --
    void on_actionClear_list_triggered();
    void on_actionRead_and_Add_list_triggered();
    // -- Windows menu (src/app) --
    // -- objects list actions, continued (src/list) --
    void on_actionSave_list_triggered();
    void on_actionInsert_Object_triggered();
    void on_actionAdd_Object_triggered();
    void on_actionRemove_Object_triggered();
    void on_actionInsert_Comment_triggered();
    // -- language switch (src/app/language_switch.cpp) --
    // -- Help and About (src/app) --

private:
    void write_start_lines();
    // -- TCS operations (src/tcs) --
    // -- objects list operations (src/list) --
    // Inserts the object of the coordinates form at row, or its name as a
    // comment when the coordinates are not accepted.
    void insert_at_row(int row);
    // -- language operations (src/app) --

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
    QTranslator app_translator;
    QTranslator qt_translator;
    QString app_dir;
    QString app_name;
    QString translation_base;
    QString system_locale;
    Avrel_about *about_window = nullptr;
    Avrel_help *help_window = nullptr;
    bool on_tcs_host = false;
    bool not_local = false;
};
