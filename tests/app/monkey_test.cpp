// Random input for the whole window: clicks, double clicks, drags, keys and
// typed text over every control, and over the boxes that come up meanwhile.
// Input goes in through the window system, as a user's would, so a modal
// box holds off the window beneath it. The run is seeded; where Qt acts on
// clocks of its own (a mnemonic's late press, a triple click, a search typed
// into the grid), the driver waits them out or sets them long, so that a
// run from a given start depends little on the machine's speed. Some of
// Qt's own timing remains: a run is not replayed to the step on every
// machine and build.
//
// After every save the data file must load into a fresh table that equals
// the window's; every box must be one the window can show at that moment.
//
// WAGENUHR_MONKEY_START and WAGENUHR_MONKEY_ACTIONS change the random start and the
// number of actions; a failure names the step to replay up to.
#include "app/ansi_line_edit.h"
#include "app/event_frame.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include "app/Unit1.h"
#include "register/data_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QDialog>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QMenu>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define WAGENUHR_SANITIZED 1
#endif

using wagenuhr::TForm1;

namespace {

constexpr unsigned kDefaultStart = 20240613;
constexpr long kDefaultActions = 50000;
// Short, so that waiting out a triple click costs little; QTest keeps
// separate clicks further apart than this.
constexpr int kDoubleClickInterval = 10;

// A start with quoted values, an umlaut and the rows out of due order.
const QByteArray StartRegister("5\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                               "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                               "\"M-\xC4 1\",\"Kombi, blau\",2014/02\r\n"
                               "\"S \"\"X\"\" 7\",Bus,2016/13\r\n"
                               "K-9,Moped,2013/01\r\n");

// Texts as they come from the keyboard or an input method: umlauts and the
// Euro sign, characters Windows-1252 cannot hold, blanks, commas, quotes,
// digits and months that are none.
const std::array<const char16_t*, 40> kTexts = {
    u"B-XY 9", u"Kombi", u"7", u"2015", u"12", u"0", u"00", u"13", u"-5", u"123", u"+3", u" 5", u"5 ",
    u"x", u"1a", u"$1F", u"0x10", u"99999999999", u"2016", u"19", u"Müller", u"Öl & Gas", u"ÄÖÜäöüß",
    u"€ 100", u"Œuvre", u"Łódź", u"Ωmega", u"日本", u"a😀b", u" ", u"  ", u"a,b", u",", u",,",
    u"\"Zitat\"", u"\"", u"'", u"M-AB 1234, \"alt\"", u"Fahrzeug mit einem recht langen Namen", u"e\u0301",
};

// The characters of generated texts.
const QString kAlphabet = QStringLiteral("abcXYZ019 ,\"'-/äöüÄÖÜß€Ł😀");

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const std::array<Key, 38> kWindowKeys = {{
    {Qt::Key_F10, Qt::ShiftModifier},      {Qt::Key_Menu, Qt::NoModifier},
    {Qt::Key_Tab, Qt::NoModifier},         {Qt::Key_Tab, Qt::NoModifier},
    {Qt::Key_Backtab, Qt::ShiftModifier},  {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_Enter, Qt::KeypadModifier},   {Qt::Key_Escape, Qt::NoModifier},
    {Qt::Key_Space, Qt::NoModifier},       {Qt::Key_A, Qt::AltModifier},
    {Qt::Key_E, Qt::AltModifier},          {Qt::Key_L, Qt::AltModifier},
    {Qt::Key_S, Qt::AltModifier},          {Qt::Key_S, Qt::AltModifier},
    {Qt::Key_B, Qt::AltModifier},          {Qt::Key_J, Qt::AltModifier},
    {Qt::Key_N, Qt::AltModifier},          {Qt::Key_X, Qt::AltModifier},
    {Qt::Key_Up, Qt::NoModifier},          {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_PageUp, Qt::NoModifier},      {Qt::Key_PageDown, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},        {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Left, Qt::NoModifier},        {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier},   {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_A, Qt::ControlModifier},      {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_V, Qt::ControlModifier},      {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},      {Qt::Key_Y, Qt::ControlModifier},
    {Qt::Key_Home, Qt::ShiftModifier},     {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_Right, Qt::ShiftModifier},    {Qt::Key_F1, Qt::NoModifier},
}};

const std::array<Key, 12> kBoxKeys = {{
    {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_Enter, Qt::KeypadModifier},
    {Qt::Key_Escape, Qt::NoModifier},
    {Qt::Key_Space, Qt::NoModifier},
    {Qt::Key_Tab, Qt::NoModifier},
    {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Left, Qt::NoModifier},
    {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_O, Qt::AltModifier},
    {Qt::Key_S, Qt::AltModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_A, Qt::NoModifier},
}};

// The question's mnemonics, with and without Alt. A mnemonic presses its
// button only a tenth of a second later, so they come seldom.
const std::array<Key, 4> kBoxMnemonics = {{
    {Qt::Key_J, Qt::AltModifier},
    {Qt::Key_N, Qt::AltModifier},
    {Qt::Key_J, Qt::NoModifier},
    {Qt::Key_N, Qt::NoModifier},
}};

// The step in progress, for the watchdog and the crash report.
std::atomic<long> currentStep{0};
unsigned currentStart = 0;

// A line put together by hand: a crash handler may call no formatting of
// the C library, only write(2).
class SignalSafeLine {
public:
    void Add(const char* text)
    {
        while (*text && size_ < sizeof text_)
            text_[size_++] = *text++;
    }
    void Add(unsigned long long value)
    {
        char digits[20];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0 && size_ < sizeof text_)
            text_[size_++] = digits[--n];
    }
    void Add(long value)
    {
        if (value < 0)
            Add("-");
        Add(value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
    }
    void Write() const { [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text_, size_); }

private:
    char text_[160];
    std::size_t size_ = 0;
};

void WriteStep(const char* what)
{
    SignalSafeLine line;
    line.Add("monkey: ");
    line.Add(what);
    line.Add(" at step ");
    line.Add(currentStep.load());
    line.Add(" (start ");
    line.Add(static_cast<unsigned long long>(currentStart));
    line.Add(")\n");
    line.Write();
}

#ifdef WAGENUHR_SANITIZED
void OnSanitizerDeath()
{
    WriteStep("sanitizer report");
}
#else
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, kCrashSignals.size()> previousActions{};

void OnCrash(int signal)
{
    WriteStep("crash");
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
    raise(signal);
}
#endif

// Names the step and ends the process when no step has finished for a
// while: the window hangs.
class Watchdog {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Watch()
    {
        using namespace std::chrono_literals;
        std::unique_lock lock(mutex_);
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!wake_.wait_for(lock, 500ms, [this] { return done_; })) {
            const long now = currentStep.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > 30s) {
                WriteStep("no progress for 30 s");
                std::abort();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

QtMessageHandler previousMessageHandler = nullptr;

// The offscreen platform warns so for every box that comes up.
void DropBoxWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousMessageHandler(type, context, message);
}

long FromEnvironment(const char* name, long fallback)
{
    bool ok = false;
    const long value = qEnvironmentVariable(name).toLong(&ok);
    return ok ? value : fallback;
}

// What identifies one version of the data file: every save writes a new
// file and renames it over the old one.
struct FileStamp {
    ino_t inode = 0;
    timespec changed{};
    bool operator==(const FileStamp& other) const
    {
        return inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp Stamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_ino, st.st_ctim};
}

class Monkey : public QObject {
public:
    // Watches for boxes from the start: none may come up before the run.
    explicit Monkey(unsigned start) : random_(start)
    {
        boxTimer_.setInterval(0);
        connect(&boxTimer_, &QTimer::timeout, this, &Monkey::BoxStep);
        popupTimer_.setInterval(0);
        connect(&popupTimer_, &QTimer::timeout, this, &Monkey::PopupStep);
        qApp->installEventFilter(this);
    }
    ~Monkey() override { qApp->removeEventFilter(this); }

    void Attach(TForm1& form)
    {
        form_ = &form;
        const TForm1::PanelControls& p = form.Panels();
        targets_ = {form.BitBtn1,    form.BitBtn2,  form.BitBtn3,        p.BitBtn4,      p.BitBtn5,
                    p.Edit_Kennzeichen, p.Edit_Fahrzeug, p.Edit_Monat,   p.Edit_Jahr,    form.Image1,
                    form.LabelAnzahl, form.Label1,  p.Label2,            p.Label5,       p.Panel1,
                    p.Panel2,        p.Label7,      p.Label8,            p.Label9,       p.Label10,
                    p.Label11,       p.Label12,     p.Image2,            p.Label13,      p.CheckBox1,
                    p.CheckBox2,
                    form.StringGrid1->viewport(),
                    form.StringGrid1->viewport(), form.StringGrid1->horizontalHeader(),
                    form.StringGrid1->verticalScrollBar(), &form};
        lastFile_ = Stamp(wagenuhr::DataFile);
        // Runs after the window's own handler of the click.
        connect(form.Panels().BitBtn4, &QPushButton::clicked, this, [this] { CheckTheSave(true); });
        connect(form.PopupLoeschen, &QAction::triggered, this, [this] { CheckTheSave(false); });
        connect(form.PopupTabelleImport, &QAction::triggered, this, [this] { CheckTheSave(false); });
        // A confirmed deletion is saved at once; the entry panel may be open
        // meanwhile, its mnemonic reaches the button beneath.
        connect(form.BitBtn3, &QPushButton::clicked, this, [this] { CheckTheSave(false); });
    }

    // Acts until `actions` actions are done or a check fails.
    void Run(long actions)
    {
        while (actions_ < actions && failure_.isEmpty()) {
            ++currentStep;
            // The window manager gives the window back its activation once
            // a box is gone.
            if (QApplication::activeWindow() != form_) {
                form_->activateWindow();
                QCoreApplication::processEvents();
            }
            WindowStep();
            CheckTheWindow();
            if (!(Stamp(wagenuhr::DataFile) == lastFile_))
                Fail(QStringLiteral("the data file changed, but not by \"&Speichern\" or \"&Löschen\""));
        }
    }

    QString Failure() const { return failure_; }
    long actions() const { return actions_; }
    long boxActions() const { return boxActions_; }
    long saves() const { return saves_; }
    long menuSteps() const { return menuSteps_; }
    int calendars() const { return calendars_; }
    int pdfs() const { return pdfs_; }
    int previews() const { return previews_; }
    int tables() const { return tables_; }
    long boxes() const { return questions_ + notices_ + errorBoxes_; }
    long questions() const { return questions_; }
    long notices() const { return notices_; }
    long errorBoxes() const { return errorBoxes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                SeeBox(*box);
                boxTimer_.start();
            } else if (qobject_cast<QMenu*>(watched) || qobject_cast<QDialog*>(watched)) {
                popup_ = static_cast<QWidget*>(watched);
                popupTimer_.start();
            }
        }
        return false;
    }

private:
    QWidget* RandomTarget() { return targets_[static_cast<std::size_t>(Below(static_cast<int>(targets_.size())))]; }

    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    void Fail(const QString& what)
    {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("step %1 (start %2): %3").arg(currentStep.load()).arg(currentStart).arg(what);
    }

    // A point in `widget`, in the coordinates of its window.
    QPoint PointIn(QWidget* widget)
    {
        const QRect r = widget->rect();
        const QPoint inside(r.width() > 0 ? Below(r.width()) : 0, r.height() > 0 ? Below(r.height()) : 0);
        return widget->mapTo(widget->window(), inside);
    }

    QString RandomText()
    {
        if (Chance(70))
            return QString::fromUtf16(kTexts[static_cast<std::size_t>(Below(static_cast<int>(kTexts.size())))]);
        QString text;
        const int length = 1 + Below(8);
        for (int i = 0; i < length; ++i) {
            const QChar c = kAlphabet[Below(static_cast<int>(kAlphabet.size()))];
            // The emoji is one character of two UTF-16 units.
            if (c.isHighSurrogate() || c.isLowSurrogate())
                text += QStringLiteral("😀");
            else
                text += c;
        }
        return text;
    }

    // Types `text` key by key into `window`, the way a keyboard sends it.
    static void Type(QWindow* window, const QString& text)
    {
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() < 0x80) {
                QTest::keyClick(window, c.toLatin1());
            } else {
                const int units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
                i += units - 1;
            }
        }
    }

    static QWindow* KeyWindow(QWidget& fallback)
    {
        if (QWindow* focus = QGuiApplication::focusWindow())
            return focus;
        return fallback.window()->windowHandle();
    }

    void WindowStep()
    {
        ++actions_;
        QWindow* window = form_->windowHandle();
        const int kind = Below(100);
        if (kind < 35) {
            QTest::mouseClick(window, Qt::LeftButton, {}, PointIn(RandomTarget()));
        } else if (kind < 38) {
            // The grid's context menu asked for by the mouse, somewhere over
            // the grid, rows or not. (A right press that moves the focus off
            // a wrong month would bring the error box up under a held
            // button, which the offscreen platform then never lets go of.)
            QWidget* viewport = form_->StringGrid1->viewport();
            const QPoint at(Below(std::max(viewport->width(), 1)), Below(std::max(viewport->height(), 1)));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &event);
        } else if (kind < 44) {
            QWidget* target = Chance(80) ? form_->StringGrid1->viewport() : RandomTarget();
            const QPoint point = PointIn(target);
            const bool onEntryField = qobject_cast<QLineEdit*>(form_->childAt(point)) != nullptr;
            QTest::mouseDClick(window, Qt::LeftButton, {}, point);
            if (Chance(25))
                QTest::mouseClick(window, Qt::LeftButton, {}, point);  // a triple click
            // A click soon after a double click on an entry field is a
            // triple click. The user lets that moment pass, so that the next
            // click does not depend on the speed of the machine.
            if (onEntryField) {
                QElapsedTimer pause;
                pause.start();
                while (pause.elapsed() <= kDoubleClickInterval + 5)
                    QCoreApplication::processEvents();
            }
        } else if (kind < 47) {
            // A drag on the header moves a column or changes its width. It
            // keeps off the header's ends, where the grid would scroll on its
            // own for as long as the machine takes.
            QHeaderView* header = form_->StringGrid1->horizontalHeader();
            const int margin = header->autoScrollMargin() + 1;
            const QRect away = header->rect().adjusted(margin, 0, -margin, 0);
            auto point = [&] { return header->mapTo(form_, away.topLeft() + QPoint(Below(away.width()), Below(away.height()))); };
            QTest::mousePress(window, Qt::LeftButton, {}, point());
            QTest::mouseMove(window, point());
            QTest::mouseMove(window, point());
            QTest::mouseRelease(window, Qt::LeftButton, {}, point());
        } else if (kind < 75) {
            const Key& key = kWindowKeys[static_cast<std::size_t>(Below(static_cast<int>(kWindowKeys.size())))];
            QTest::keyClick(KeyWindow(*form_), key.key, key.modifiers);
        } else if (kind < 96) {
            Type(KeyWindow(*form_), RandomText());
        } else {
            // An input method hands over a whole text at once.
            QInputMethodEvent commit;
            commit.setCommitString(RandomText());
            if (QObject* focus = QGuiApplication::focusObject())
                QCoreApplication::sendEvent(focus, &commit);
        }
    }

    // Runs inside the box's own event loop until the box is gone.
    void BoxStep()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            boxTimer_.stop();
            return;
        }
        if (!box->isActiveWindow()) {
            box->activateWindow();
            return;
        }
        // While a mnemonic's press is under way the user waits for it; what
        // comes next then does not depend on the speed of the machine.
        for (const QAbstractButton* button : box->buttons()) {
            if (button->isDown())
                return;
        }
        QWindow* window = box->windowHandle();
        if (!failure_.isEmpty() || !form_) {
            QTest::keyClick(window, Qt::Key_Escape);
            return;
        }
        ++currentStep;
        ++actions_;
        ++boxActions_;
        const int kind = Below(100);
        if (kind < 40) {
            const QList<QAbstractButton*> buttons = box->buttons();
            QTest::mouseClick(window, Qt::LeftButton, {},
                              PointIn(buttons[static_cast<qsizetype>(Below(static_cast<int>(buttons.size())))]));
        } else if (kind < 83) {
            const Key& key = kBoxKeys[static_cast<std::size_t>(Below(static_cast<int>(kBoxKeys.size())))];
            QTest::keyClick(window, key.key, key.modifiers);
        } else if (kind < 85) {
            const Key& key = kBoxMnemonics[static_cast<std::size_t>(Below(static_cast<int>(kBoxMnemonics.size())))];
            QTest::keyClick(window, key.key, key.modifiers);
        } else if (kind < 93) {
            QTest::mouseClick(window, Qt::LeftButton, {}, PointIn(box));
        } else {
            // The window beneath is held off while the box is up.
            QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, PointIn(RandomTarget()));
        }
    }

    // Runs inside the context menu's, the file dialog's or the print
    // preview's own event loop until it is gone: picks an entry of the menu,
    // or closes it; closes the file dialog, or saves the calendar, the table
    // or the PDF under a new name in the home folder, or imports one of the
    // tables saved before; closes the preview and the dialogs of the kinds
    // of deadline.
    void PopupStep()
    {
        if (!popup_ || !popup_->isVisible()) {
            // A submenu closed leaves the menu it opened from.
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!open) {
                popupTimer_.stop();
                return;
            }
            popup_ = open;
        }
        if (auto* menu = qobject_cast<QMenu*>(popup_.data())) {
            if (QApplication::activePopupWidget() != menu)
                return;
            ++menuSteps_;
            ++currentStep;
            ++actions_;
            ++boxActions_;
            const QList<QAction*> entries = menu->actions();
            const int kind = Below(100);
            if (kind < 25 || !failure_.isEmpty())
                QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
            else if (kind < 35)
                QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, PointIn(RandomTarget()));
            else
                QTest::mouseClick(menu, Qt::LeftButton, {},
                                  menu->actionGeometry(entries[Below(static_cast<int>(entries.size()))]).center());
            return;
        }
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(popup_.data())) {
            if (!preview->isActiveWindow()) {
                preview->activateWindow();
                return;
            }
            ++currentStep;
            ++actions_;
            ++boxActions_;
            ++previews_;
            QTest::keyClick(preview->windowHandle(), Qt::Key_Escape);
            return;
        }
        // The dialogs of the kinds of deadline are closed as with "Abbrechen".
        if (auto* other = qobject_cast<QDialog*>(popup_.data()); other && !qobject_cast<QFileDialog*>(other)) {
            if (!other->isActiveWindow()) {
                other->activateWindow();
                return;
            }
            ++currentStep;
            ++actions_;
            ++boxActions_;
            QTest::keyClick(other->windowHandle(), Qt::Key_Escape);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(popup_.data());
        if (!dialog)
            return;
        if (!dialog->isActiveWindow()) {
            dialog->activateWindow();
            return;
        }
        ++currentStep;
        ++actions_;
        ++boxActions_;
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const QString title = dialog->windowTitle();
        const bool importing = title == QStringLiteral("Aus Tabelle importieren");
        if (Chance(70) || !failure_.isEmpty() || !name || (importing && tables_ == 0)) {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            return;
        }
        name->selectAll();
        if (importing) {
            // One of the tables exported before, which by now may differ
            // from the register.
            QTest::keyClicks(name, QStringLiteral("Tabelle-%1.csv").arg(Below(tables_) + 1));
        } else if (title == QStringLiteral("Als Tabelle exportieren")) {
            // A name not taken yet, so that the dialog asks nothing more.
            QTest::keyClicks(name, QStringLiteral("Tabelle-%1.csv").arg(++tables_));
        } else if (dialog->defaultSuffix() == QStringLiteral("pdf")) {
            QTest::keyClicks(name, QStringLiteral("Liste-%1.pdf").arg(++pdfs_));
        } else {
            QTest::keyClicks(name, QStringLiteral("Kalender-%1.ics").arg(++calendars_));
        }
        QTest::keyClick(name, Qt::Key_Return);
    }

    // Every box must be one the window has reason to show just now.
    void SeeBox(const QMessageBox& box)
    {
        const QString text = box.text();
        if (!form_) {
            Fail(QStringLiteral("box at start-up: \"%1\"").arg(text));
            return;
        }
        switch (box.icon()) {
        case QMessageBox::Question:
            ++questions_;
            if (!(text == QStringLiteral("Wollen Sie den Eintrag wirklich löschen?") &&
                  box.windowTitle() == QStringLiteral("!! A C H T U N G !!")) &&
                !(text.endsWith(QStringLiteral("\n\nHinzufügen und speichern?")) &&
                  box.windowTitle() == QStringLiteral("Aus Tabelle importieren")))
                Fail(QStringLiteral("unexpected question \"%1\"").arg(text));
            break;
        case QMessageBox::NoIcon:
            ++notices_;
            if (text != QStringLiteral("Bitte alle Felder ausfüllen!") &&
                !text.startsWith(QStringLiteral("Kalender gespeichert: ")) &&
                !text.startsWith(QStringLiteral("PDF gespeichert: ")) &&
                !(text.contains(QStringLiteral(" nach „")) && text.endsWith(QStringLiteral("“ exportiert."))) &&
                text != QStringLiteral("Bitte einen Monat von 01 bis 12 und ein vierstelliges Jahr angeben!"))
                Fail(QStringLiteral("unexpected notice \"%1\"").arg(text));
            break;
        case QMessageBox::Critical:
            ++errorBoxes_;
            // Only the month field can be wrong; it keeps the text it was
            // left with. A table exported before may hold no vehicle that
            // the register lacks by now.
            if (text != QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(form_->Panels().Edit_Monat->text()) &&
                !text.contains(QStringLiteral("steht kein Fahrzeug, das hinzugefügt werden kann")))
                Fail(QStringLiteral("unexpected error box \"%1\"").arg(text));
            break;
        default:
            Fail(QStringLiteral("box with icon %1: \"%2\"").arg(box.icon()).arg(text));
        }
        if (box.icon() != QMessageBox::Question && box.windowTitle() != QStringLiteral("Wagenuhr"))
            Fail(QStringLiteral("box captioned \"%1\"").arg(box.windowTitle()));
    }

    void CheckTheWindow()
    {
        const wagenuhr::VehicleGrid& grid = *form_->StringGrid1;
        if (grid.RowCount() < 2 || grid.Row() < 1 || grid.Row() >= grid.RowCount())
            Fail(QStringLiteral("current row %1 of %2 rows").arg(grid.Row()).arg(grid.RowCount()));
    }

    // After a save the file holds exactly the window's table, and the entry
    // panel is closed after "&Speichern".
    void CheckTheSave(bool panelCloses)
    {
        const FileStamp now = Stamp(wagenuhr::DataFile);
        if (now == lastFile_)
            return;
        lastFile_ = now;
        ++saves_;
        if (panelCloses && form_->Panels().Panel1->isVisible())
            Fail(QStringLiteral("the entry panel is still open after a save"));
        wagenuhr::VehicleTable loaded;
        try {
            wagenuhr::LoadGridFromFile(loaded, wagenuhr::DataFile);
        } catch (const std::exception& error) {
            Fail(QStringLiteral("the saved file does not load: %1").arg(QString::fromUtf8(error.what())));
            return;
        }
        const wagenuhr::VehicleTable& shown = form_->StringGrid1->Table();
        if (loaded.RowCount() != shown.RowCount() || loaded.ColCount() != shown.ColCount()) {
            Fail(QStringLiteral("the file holds %1 x %2 cells, the window %3 x %4")
                     .arg(loaded.RowCount())
                     .arg(loaded.ColCount())
                     .arg(shown.RowCount())
                     .arg(shown.ColCount()));
            return;
        }
        for (std::int32_t row = 0; row < shown.RowCount(); ++row) {
            for (std::int32_t col = 0; col < shown.ColCount(); ++col) {
                const std::string_view mine = shown.Cell(col, row);
                const std::string_view read = loaded.Cell(col, row);
                // An empty cell is written as nothing and read back as " ".
                if (read != mine && !(mine.empty() && read == " "))
                    Fail(QStringLiteral("cell (%1, %2) reads back as \"%3\", the window holds \"%4\"")
                             .arg(col)
                             .arg(row)
                             .arg(QString::fromLatin1(read.data(), static_cast<qsizetype>(read.size())))
                             .arg(QString::fromLatin1(mine.data(), static_cast<qsizetype>(mine.size()))));
            }
        }
    }

    TForm1* form_ = nullptr;
    std::mt19937 random_;
    std::vector<QWidget*> targets_;
    QTimer boxTimer_;
    QTimer popupTimer_;
    QPointer<QWidget> popup_;
    int calendars_ = 0;
    int pdfs_ = 0;
    int previews_ = 0;
    int tables_ = 0;
    long menuSteps_ = 0;
    FileStamp lastFile_;
    QString failure_;
    long actions_ = 0;
    long boxActions_ = 0;
    long saves_ = 0;
    long questions_ = 0;
    long notices_ = 0;
    long errorBoxes_ = 0;
};

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
private slots:
    void randomInputKeepsTheRegisterLoadable();
};

void MonkeyTest::randomInputKeepsTheRegisterLoadable()
{
    currentStart = static_cast<unsigned>(FromEnvironment("WAGENUHR_MONKEY_START", kDefaultStart));
    const long actions = FromEnvironment("WAGENUHR_MONKEY_ACTIONS", kDefaultActions);
    currentStep = 0;

#ifdef WAGENUHR_SANITIZED
    __sanitizer_set_death_callback(OnSanitizerDeath);
#else
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        sigaction(kCrashSignals[i], &action, &previousActions[i]);
    }
#endif
    const Watchdog watchdog;
    previousMessageHandler = qInstallMessageHandler(DropBoxWarning);

    // Letters typed into the grid search its rows, and letters typed within
    // this interval add to the search. A long one keeps the search the same
    // however fast the machine runs.
    const int keyboardInputInterval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(3600 * 1000);
    struct RestoreInterval {
        int interval;
        ~RestoreInterval() { QApplication::setKeyboardInputInterval(interval); }
    } restoreInterval{keyboardInputInterval};

    const int doubleClickInterval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(kDoubleClickInterval);
    struct RestoreDoubleClick {
        int interval;
        ~RestoreDoubleClick() { QApplication::setDoubleClickInterval(interval); }
    } restoreDoubleClick{doubleClickInterval};

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The calendar export suggests the home folder; it is one of the run's own.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    struct RestoreHome {
        QByteArray home;
        ~RestoreHome() { qputenv("HOME", home); }
    } restoreHome{oldHome};
    // So is the autostart folder that the info panel's check box writes to.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    struct RestoreConfig {
        QByteArray config;
        bool set;
        ~RestoreConfig()
        {
            if (set)
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restoreConfig{oldConfig, hadConfig};
    // The daily reminder's check box tells the user's service manager: the
    // run has a runtime folder of its own and no session bus, so that there
    // is none to find.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    struct RestoreVariable {
        const char* name;
        bool set = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~RestoreVariable() { set ? qputenv(name, value) : qunsetenv(name); }
    } restoreRuntime{"XDG_RUNTIME_DIR"}, restoreBus{"DBUS_SESSION_BUS_ADDRESS"};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        QFile file(dir.filePath(QStringLiteral("Fahrzeuge.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(StartRegister), StartRegister.size());
    }
    // Nothing is due in this month, so no box comes up before the run.
    Monkey monkey(currentStart);
    TForm1 form(dir.path().toStdString() + "/", wagenuhr::YearMonth{2012, 1}, "");
    // The monkey aims at the panels' controls too.
    form.Panels();
    const QAbstractItemModelTester modelTester(&form.StringGrid1->Model(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY2(monkey.Failure().isEmpty(), qPrintable(monkey.Failure()));
    monkey.Attach(form);

    QElapsedTimer clock;
    clock.start();
    monkey.Run(actions);
    qInfo("start %u: %ld actions (%ld on boxes and menus), %ld saves, %ld boxes (%ld questions, %ld notices, %ld error "
          "boxes), %ld steps in context menus, %d calendars, %d tables, %d PDFs, %d print previews in %.1f s",
          currentStart, monkey.actions(), monkey.boxActions(), monkey.saves(), monkey.boxes(), monkey.questions(),
          monkey.notices(), monkey.errorBoxes(), monkey.menuSteps(), monkey.calendars(), monkey.tables(),
          monkey.pdfs(), monkey.previews(),
          static_cast<double>(clock.elapsed()) / 1000.0);

    qInstallMessageHandler(previousMessageHandler);
#ifndef WAGENUHR_SANITIZED
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        sigaction(kCrashSignals[i], &previousActions[i], nullptr);
#endif
    QVERIFY2(monkey.Failure().isEmpty(), qPrintable(monkey.Failure()));
    QCOMPARE(wagenuhr::ErrorBoxesShown(), static_cast<int>(monkey.errorBoxes()));
    // The run reached every kind of box and saved, or it tested little.
    QVERIFY(monkey.saves() > 0);
    QVERIFY(monkey.questions() > 0);
    QVERIFY(monkey.notices() > 0);
    QVERIFY(monkey.errorBoxes() > 0);
    QVERIFY(monkey.menuSteps() > 0);
    QVERIFY(monkey.calendars() > 0);
    QVERIFY(monkey.pdfs() > 0);
    QVERIFY(monkey.previews() > 0);
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
