<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>Avrel_Obj_List</name>
    <message>
        <source>View like KRV (or Sky)</source>
        <translation>Вид как в KRV (или небо)</translation>
    </message>
    <message>
        <source>A/Z Grid (or HA/Decl)</source>
        <translation>A/Z Сетка (или HA/Decl)</translation>
    </message>
    <message>
        <source>00:00:00.00</source>
        <translation>00:00:00.00</translation>
    </message>
    <message>
        <source>+00:00:00.0</source>
        <translation>+00:00:00.0</translation>
    </message>
    <message>
        <source>2000.0</source>
        <translation>2000.0</translation>
    </message>
    <message>
        <source>HA:</source>
        <translation>по HA:</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>Decl:</source>
        <translation>по Decl:</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>User=? Level = ? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> . . . . . . . . . . .</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avrel_Obj_List</source>
        <translation>Avrel_Obj_List</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>Clear objects list</source>
        <translation>Очистить список объектов</translation>
    </message>
    <message>
        <source>Read and Add list</source>
        <translation>Прочитать и добавить список</translation>
    </message>
    <message>
        <source>Select .lst file, Read it and Add objects to list</source>
        <translation>Выбрать .lst-файл, прочитать объекты и добавить в список</translation>
    </message>
    <message>
        <source>Show/Hide Avrel_List</source>
        <translation>Показать/Скрыть Avrel_List</translation>
    </message>
    <message>
        <source>Set Avrel_List visible or hidden</source>
        <translation>Сделать Avrel_List видимым или скрытым</translation>
    </message>
    <message>
        <source>Show/Hide Avrel_Sky</source>
        <translation>Показать/Скрыть Avrel_Sky</translation>
    </message>
    <message>
        <source>Set Avrel_Sky visible or hidden</source>
        <translation>Сделать Avrel_Sky видимым или скрытым</translation>
    </message>
    <message>
        <source>Save list</source>
        <translation>Сохранить список</translation>
    </message>
    <message>
        <source>Save objects list to .lst file</source>
        <translation>Сохранить список объектов в .lst-файле</translation>
    </message>
    <message>
        <source>Insert Object</source>
        <translation>Вставить объект</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Insert new object before current row&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>Вставить новый объект перед текущей строкой</translation>
    </message>
    <message>
        <source>Add Object</source>
        <translation>Добавить объект</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Append new object to the list end&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>Добавить новый объект в конец списка</translation>
    </message>
    <message>
        <source>Remove line</source>
        <translation>Удалить строку</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Remove current object or commen from list&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Удалить текущий объект или комментарий из списка&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Insert Comment</source>
        <translation>Вставить комментарий</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Use obj.name as comment string&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Используйте obj.name в качестве строки комментария&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>in Russian</source>
        <translation>на Русском</translation>
    </message>
    <message>
        <source>Switch to current system Language</source>
        <translation>Переключиться на текущий системный язык</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О приложении</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>О Qt</translation>
    </message>
    <message>
        <source>View as KRV (or ZedEdi)</source>
        <translation>Вид как в KRV (или ZedEdi)</translation>
    </message>
    <message>
        <source>Avrel Object:</source>
        <translation>Объект Avrel:</translation>
    </message>
    <message>
        <source>Obj.Name</source>
        <translation>Имя Объекта</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Object name or comment text&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Название объекта или текст комментария&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>R.A.</source>
        <translation>R.A.</translation>
    </message>
    <message>
        <source>Decl.</source>
        <translation>Decl.</translation>
    </message>
    <message>
        <source>Epoch</source>
        <translation>Эпоха</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Clear coordinates form&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Очистить форму координат&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Чистка</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Obtain object coordinates from Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Получение координат объекта от АСУ Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Get from Avrel</source>
        <translation>Взять из Avrel</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Sending object coordinates to Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Отправка координат объекта в АСУ Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Send Object to Avrel</source>
        <translation>Послать Объект</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Starting Avrel slewing to this object&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Запуск наведения Avrel на этот объект&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Send and Slew Avrel</source>
        <translation>Послать и навестись</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Stopping Avrel before next slewing&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Остановка Avrel перед следующим наведением&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stopping Avrel</source>
        <translation>Остановить Avrel</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Obtain current offsets from Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Получение текущих смещений от Avrel&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Взять</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Shift Avrel by this offsets&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Сдвинуть Avrel на это смещение&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Уст.</translation>
    </message>
    <message>
        <source>Offsets:</source>
        <translation>Смещен:</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;= Corr.HA[&amp;quot;]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;= Corr.HA[&amp;quot;]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;= Corr.Decl[&amp;quot;]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;= Corr.Decl[&amp;quot;]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Avrel User: </source>
        <translation>Наблюдатель: </translation>
    </message>
    <message>
        <source>Avrel1000 users menu</source>
        <translation>Пользовательское меню Avrel1000</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Store and use the username and password&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Сохранить и использовать имя пользователя и пароль&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Uses password (for level &gt;=2)</source>
        <translation>Пароль наблюдателя (Уровень&gt;=2)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;View password&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Просмотр пароля&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Avrel state:</source>
        <translation>Состояние Avrel:</translation>
    </message>
    <message>
        <source>Avrel Web-host:</source>
        <translation>Веб-сервер Avrel:</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Окна</translation>
    </message>
    <message>
        <source>ObjList</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>User=%1 Level=%2 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Avrel password!</source>
        <translation>Пустой пароль Avrel!</translation>
    </message>
    <message>
        <source>Wrong or Empty R.A.!</source>
        <translation>Неправильный или пустой R.A.!</translation>
    </message>
    <message>
        <source>Wrong or Empty Decl.</source>
        <translation>Неправильный или пустой Decl.</translation>
    </message>
    <message>
        <source>Wrong or Empty Offsets</source>
        <translation>Неправильные или пустые смещения</translation>
    </message>
    <message>
        <source>HTTP error</source>
        <translation>Ошибка HTTP</translation>
    </message>
    <message>
        <source>Stop will be sent when the TCS has answered the previous command</source>
        <translation>Остановка будет отправлена, когда АСУ ответит на предыдущую команду</translation>
    </message>
    <message>
        <source>Show/Hide TCS log</source>
        <translation>Показать/Скрыть журнал TCS</translation>
    </message>
    <message>
        <source>Set the TCS log visible or hidden</source>
        <translation>Показать или скрыть журнал TCS</translation>
    </message>
    <message>
        <source>Show/Hide Night plan</source>
        <translation>Показать/Скрыть план ночи</translation>
    </message>
    <message>
        <source>Set the night plan visible or hidden</source>
        <translation>Показать или скрыть план ночи</translation>
    </message>
    <message>
        <source>Cannot reach the TCS web host %1: %2. Set tcs/host in %3 or AVREL_TCS_HOST to the TCS web host (host[:port]) and start again.</source>
        <translation>Нет связи с веб-узлом АСУ %1: %2. Укажите веб-узел АСУ (host[:port]) в ключе tcs/host файла %3 или в AVREL_TCS_HOST и запустите программу снова.</translation>
    </message>
    <message>
        <source>Target is below the horizon: Z = %1°, the horizon there is at Z = %2°. Slew anyway?</source>
        <translation>Цель ниже горизонта: Z = %1°, горизонт там на Z = %2°. Всё равно навестись?</translation>
    </message>
    <message>
        <source>Below the horizon</source>
        <translation>Ниже горизонта</translation>
    </message>
</context>
<context>
    <name>Avrel_about</name>
    <message>
        <source>About Avrel_Obj_List</source>
        <translation>О Avrel_Obj_List</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The application is designed for observations on the Avrel-1000 telescope.&lt;br&gt;</source>
        <translation>Приложение предназначено для наблюдений на телескопе Avrel-1000.&lt;br&gt;</translation>
    </message>
    <message>
        <source>Its main differences from all previously developed ones are: </source>
        <translation>Его основные отличия от всех разработанных ранее: </translation>
    </message>
    <message>
        <source>&lt;ul&gt;&lt;li&gt;It is developed on the basis of the widespread version of Qt5, which allows you to create (generate) versions of it for different versions of Windows and Linux.&lt;/li&gt;</source>
        <translation>&lt;ul&gt;&lt;li&gt;Разработано на основе широко распространённой версии Qt5, что позволяет создать (сгенерировать) его версии под разные версии Windows и Linux.&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Does not use any special software interfaces to communicate with the Avrel TCS, and it works over HTTP through Avrel website, which have CGI-supporting programs.&lt;/li&gt;</source>
        <translation>&lt;li&gt;Не использует никаких специальных программных интерфейсов для связи с АСУ Avrel, а работает по HTTP через веб-сайт Avrel, на котором установлены CGI-программы.&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Implements the minimum necessary functions for observations on the telescope.&lt;/li&gt;</source>
        <translation>&lt;li&gt;Реализует минимально необходимые функции при проведения наблюдений.&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Reproduces the usual methods of convenient work with objects lists  in the well-established xxx.lst file format (as in previous programs).&lt;/li&gt;</source>
        <translation>&lt;li&gt;Воспроизводит привычные методы удобной работы со списками объектов в устоявшемся формате файлов xxx.lst (как в предыдущих программах).&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;At the same time, it implements the principle of graphical representation of objects in the sky (as in the program &lt;b&gt;&lt;i&gt;avrel_list&lt;/i&gt;&lt;/b&gt;).&lt;/li&gt;</source>
        <translation>&lt;li&gt;Одновременно с этим реализует принцип графического представления объектов на небе (как в программе &lt;b&gt;&lt;i&gt;avrel_list&lt;/i&gt;&lt;/b&gt;).&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Allows you to save space on the screen by scaling or completely hiding unused windows.&lt;/li&gt;</source>
        <translation>&lt;li&gt;Позволяет экономить место на экране масштабируя или совсем скрывая неиспользуемые окна.&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Uses Qt-internationalization (via Qt-Linguist) to switch the application interface to the national language. At the moment, the Russian language is implemented for Russified OS.&lt;/li&gt;</source>
        <translation>&lt;li&gt;Использует Qt-интернационализацию (через Qt-Linguist) для переключения интерфейса приложения на национальный язык. На данный момент реализован русский язык для русифицированных ОС.&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;It has the detailed internal description of the application called from the menu in the form of a separate window. Also in English and the national (now Russian) language.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;li&gt;Имеет подробное внутреннее описание приложения вызываемое по меню в виде отдельного окна. Также на английском и национальном (сейчас русском) языке.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message>
        <source>The Avrel_Obj_List developers</source>
        <translation>Разработчики Avrel_Obj_List</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
</context>
<context>
    <name>Avrel_help</name>
    <message>
        <source>Avrel_Obj_List manual</source>
        <translation>Описание Avrel_Obj_List</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>To the beginning</source>
        <translation>В начало</translation>
    </message>
    <message>
        <source>^</source>
        <translation>^</translation>
    </message>
</context>
<context>
    <name>Avrel_list</name>
    <message>
        <source>Choose objects list file</source>
        <translation>Выберите файл списка объектов</translation>
    </message>
    <message>
        <source>All files(*.*)</source>
        <translation>Все файлы(*.*)</translation>
    </message>
    <message>
        <source>Avrel List</source>
        <translation>Список Avrel</translation>
    </message>
    <message>
        <source>Unsaved objects list</source>
        <translation>Несохранённый список объектов</translation>
    </message>
    <message>
        <source>The objects list has unsaved rows. Save them before quitting?</source>
        <translation>В списке объектов есть несохранённые строки. Сохранить их перед выходом?</translation>
    </message>
    <message>
        <source>The objects list has unsaved rows. Save them before clearing the list?</source>
        <translation>В списке объектов есть несохранённые строки. Сохранить их перед очисткой списка?</translation>
    </message>
    <message>
        <source>Hour angle: %1</source>
        <translation>Часовой угол: %1</translation>
    </message>
    <message>
        <source>Zenith distance: %1</source>
        <translation>Зенитное расстояние: %1</translation>
    </message>
    <message>
        <source>Altitude: %1</source>
        <translation>Высота: %1</translation>
    </message>
    <message>
        <source>Airmass: %1</source>
        <translation>Воздушная масса: %1</translation>
    </message>
    <message>
        <source>below the horizon</source>
        <translation>под горизонтом</translation>
    </message>
    <message>
        <source>         LIst of observational objects.</source>
        <translation>         Список объектов для наблюдений.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Clear objects list&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Очистить список объектов&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select .lst file, Read it and Add objects to list&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Выбрать .lst-файл, прочитать объекты и добавить в список&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Read .lst file</source>
        <translation>Читать .lst-файл</translation>
    </message>
    <message>
        <source>Objects list not saved</source>
        <translation>Список объектов не сохранён</translation>
    </message>
    <message>
        <source>Cannot save the objects list to %1: %2</source>
        <translation>Не удалось сохранить список объектов в %1: %2</translation>
    </message>
    <message>
        <source>Objects list not read</source>
        <translation>Список объектов не прочитан</translation>
    </message>
    <message>
        <source>Cannot read the objects list %1: the file is larger than %2 MB</source>
        <translation>Не удалось прочитать список объектов %1: файл больше %2 МБ</translation>
    </message>
    <message>
        <source>Cannot read the objects list %1: the list would be larger than %2 MB</source>
        <translation>Не удалось прочитать список объектов %1: список стал бы больше %2 МБ</translation>
    </message>
    <message>
        <source>the folder does not allow new files; save the list elsewhere</source>
        <translation>папка не позволяет создавать новые файлы; сохраните список в другом месте</translation>
    </message>
</context>
<context>
    <name>Avrel_night_plan</name>
    <message>
        <source>Night plan</source>
        <translation>План ночи</translation>
    </message>
    <message>
        <source>Save plan…</source>
        <translation>Сохранить план…</translation>
    </message>
    <message>
        <source>Save the plan as a CSV file</source>
        <translation>Сохранить план в CSV-файл</translation>
    </message>
    <message>
        <source>The Sun neither sets nor rises within a day.</source>
        <translation>Солнце не заходит и не восходит в течение суток.</translation>
    </message>
    <message>
        <source>Moon: %1 % illuminated (thin curve).</source>
        <translation>Луна: освещено %1 % (тонкая кривая).</translation>
    </message>
    <message>
        <source>No horizon profile read: the mathematical horizon (Z = 90°).</source>
        <translation>Профиль горизонта не прочитан: математический горизонт (Z = 90°).</translation>
    </message>
    <message>
        <source>Horizon: the reverse profile, the side in force now, for the whole night.</source>
        <translation>Горизонт: обратный профиль (текущая сторона) на всю ночь.</translation>
    </message>
    <message>
        <source>Horizon: the direct profile, the side in force now, for the whole night.</source>
        <translation>Горизонт: прямой профиль (текущая сторона) на всю ночь.</translation>
    </message>
    <message>
        <source>Dashed: the horizon&apos;s altitude at the chosen object&apos;s azimuth.</source>
        <translation>Пунктир: высота горизонта на азимуте выбранного объекта.</translation>
    </message>
    <message>
        <source>Times in UTC+3 (UTC in the tooltips).</source>
        <translation>Время UTC+3 (UTC во всплывающих подсказках).</translation>
    </message>
    <message>
        <source>Save plan</source>
        <translation>Сохранить план</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files(*.*)</source>
        <translation>Файлы CSV (*.csv);;Все файлы(*.*)</translation>
    </message>
    <message>
        <source>Cannot save the night plan to %1:
%2</source>
        <translation>Не удалось сохранить план ночи в %1:
%2</translation>
    </message>
    <message>
        <source>does not rise</source>
        <translation>не восходит</translation>
    </message>
    <message>
        <source>up all night</source>
        <translation>над горизонтом всю ночь</translation>
    </message>
    <message>
        <source>up at sunset</source>
        <translation>над горизонтом на закате</translation>
    </message>
    <message>
        <source>up at sunrise</source>
        <translation>над горизонтом на восходе</translation>
    </message>
    <message>
        <source>below the horizon</source>
        <translation>под горизонтом</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>R.A.</source>
        <translation>R.A.</translation>
    </message>
    <message>
        <source>Decl.</source>
        <translation>Decl.</translation>
    </message>
    <message>
        <source>HA now</source>
        <translation>HA сейчас</translation>
    </message>
    <message>
        <source>Z now</source>
        <translation>Z сейчас</translation>
    </message>
    <message>
        <source>Airmass now</source>
        <translation>Возд. масса сейчас</translation>
    </message>
    <message>
        <source>Rises</source>
        <translation>Восход</translation>
    </message>
    <message>
        <source>Transits</source>
        <translation>Кульминация</translation>
    </message>
    <message>
        <source>Sets</source>
        <translation>Заход</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>Осталось</translation>
    </message>
    <message>
        <source>Highest in dark</source>
        <translation>Макс. высота в темноте</translation>
    </message>
    <message>
        <source>Moon angle</source>
        <translation>Угол до Луны</translation>
    </message>
</context>
<context>
    <name>Avrel_sky</name>
    <message>
        <source>Avrel Sky</source>
        <translation>Небо Avrel</translation>
    </message>
</context>
<context>
    <name>Avrel_tcs_reply</name>
    <message>
        <source>reply larger than %1 MiB</source>
        <translation>ответ больше %1 МиБ</translation>
    </message>
    <message>
        <source>no complete reply within %1 ms</source>
        <translation>нет полного ответа за %1 мс</translation>
    </message>
    <message>
        <source>HTTP %1 %2, not followed</source>
        <translation>HTTP %1 %2, переадресация не выполнена</translation>
    </message>
    <message>
        <source>HTTP %1 %2, not accepted</source>
        <translation>HTTP %1 %2, ответ не принят</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Операция отменена</translation>
    </message>
</context>
<context>
    <name>Avrel_tcs_box</name>
    <message>
        <source>TCS web host %1: %2</source>
        <translation>Веб-узел АСУ %1: %2</translation>
    </message>
</context>
<context>
    <name>Avrel_tcs_log</name>
    <message>
        <source>Avrel TCS log</source>
        <translation>Журнал TCS Avrel</translation>
    </message>
</context>
<context>
    <name>Avrel_tcs_wait</name>
    <message>
        <source>Waiting for the TCS…</source>
        <translation>Ожидание ответа АСУ…</translation>
    </message>
</context>
</TS>
