// The window on its own and against a bare pseudo-terminal: texts, sizes, enabling rules and the port
// dialog's edge cases.

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/lineprobe/ui/WindowDriver.h"
#include "tests/support/TestSupport.h"

namespace {

using lineprobe::TComForm;
using lineprobe_test::WindowDriver;

// Expected text and enabled state of one button, found by its object name.
struct ButtonState {
    const char* name;
    const char* text;
    bool enabled;
};

void ExpectButtons(const WindowDriver& window, std::initializer_list<ButtonState> states) {
    for (const ButtonState& state : states) {
        // Puts the button's name into any failure message from this loop pass.
        SCOPED_TRACE(state.name);
        EXPECT_EQ(window.Button(state.name).text(), QString::fromUtf8(state.text));
        EXPECT_EQ(window.Button(state.name).isEnabled(), state.enabled);
    }
}

// The closed state: only the port button can be used, and it offers to open.
void ExpectClosed(const WindowDriver& window) {
    ExpectButtons(window, {{"btnCom", "Открыть порт", true},
                           {"btnSearch", "Поиск", false},
                           {"btnTest", "Тест", false},
                           {"btnReport", "Отчёт...", false}});
}

TEST(LineProbeWindow, StartsClosedWithItsCaptionSizeAndControls) {
    WindowDriver window;
    auto& form = window.Form();
    // The caption starts with a space.
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(" ДОРВИ - Тест RS-232/485"));
    EXPECT_EQ(form.size(), QSize(271, 186));
    // Equal minimum and maximum sizes fix the window at 271 by 186, and it has no maximize button.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    ExpectClosed(window);
    EXPECT_TRUE(window.Memo().isReadOnly());
    EXPECT_EQ(window.Memo().font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(window.Memo().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(window.MemoLines().isEmpty());
    EXPECT_EQ(window.Progress().value(), 0);
    // The buttons sit in a row above the list, the progress bar below it.
    EXPECT_EQ(window.Button("btnCom").y(), window.Button("btnTest").y());
    EXPECT_LT(window.Button("btnCom").x(), window.Button("btnSearch").x());
    EXPECT_LT(window.Button("btnSearch").x(), window.Button("btnTest").x());
    EXPECT_LT(window.Button("btnCom").geometry().bottom(), window.Memo().y());
    EXPECT_LT(window.Memo().geometry().bottom(), window.Progress().y());
}

TEST(LineProbeWindow, DialogWithBothListsEmptyStaysOpenAndItsCloseBoxLeavesThePortClosedSilently) {
    // The two system ports end up in the dialog's port list.
    WindowDriver window({"/dev/ttyS0", "/dev/ttyS1"});
    bool stayedOpen = false;
    const bool shown = window.ClickComWithDialog([&](TComForm& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->count(), 2);
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(), QString());
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentIndex(), -1);
        // OK with neither a port nor a speed picked must leave the dialog open. The close box then
        // ends it with no error shown and no port opened.
        dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        stayedOpen = dialog.isVisible();
        dialog.close();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(window.Prompts().errors.empty());
    EXPECT_FALSE(window.Channel().IsOpen());
    ExpectClosed(window);
}

TEST(LineProbeWindow, APortThatCannotBeOpenedShowsTheErrorAndStaysClosed) {
    testing_support::TempDir dir;
    WindowDriver window;
    // The path inside a fresh temporary folder does not exist. OpenPort still returns true,
    // because the dialog appeared and OK was pressed.
    ASSERT_TRUE(
        window.OpenPort(QString::fromStdString((dir / "no-such-port").string()), QStringLiteral("19200")));
    ASSERT_EQ(window.Prompts().errors.size(), 1U);
    // An open failure shows one error box with its own caption, unlike the window caption used for
    // errors during a run.
    EXPECT_EQ(window.Prompts().errors[0].caption, QString::fromUtf8("Ошибка !!!"));
    const QString text = window.Prompts().errors[0].text;
    // The text is a fixed first line, then the path and the system's reason after a colon.
    EXPECT_TRUE(text.startsWith(QString::fromStdString("Ошибка при инициализации COM-порта\n" +
                                                       (dir / "no-such-port").string() + ": ")))
        << text.toStdString();
    // For a missing device, the text ends with a hint that points to /dev/serial/by-id.
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(" (нет такого устройства: см. /dev/serial/by-id)")))
        << text.toStdString();
    EXPECT_FALSE(window.Channel().IsOpen());
    ExpectClosed(window);
}

TEST(LineProbeWindow, Choosing57600OpensWithATenMillisecondReadTimeoutAndTheButtonCloses) {
    // A pseudo-terminal pair gives a port that opens but never answers.
    testing_support::PtyPair line;
    WindowDriver window;
    ASSERT_TRUE(
        window.OpenPort(QString::fromStdString(line.SlavePath()), QStringLiteral("57600"), true, true));
    EXPECT_TRUE(window.Prompts().errors.empty());
    EXPECT_TRUE(window.Channel().IsOpen());
    EXPECT_EQ(window.Channel().BaudRate(), 57600U);
    // At 57600 the read time-out is 10 ms, against the 40 ms used at 9600; the write time-out
    // stays at 1000 ms.
    EXPECT_EQ(window.Channel().ReadTimeout(), std::chrono::milliseconds(10));
    EXPECT_EQ(window.Channel().WriteTimeout(), std::chrono::milliseconds(1000));
    ExpectButtons(window, {{"btnCom", "Закрыть порт", true},
                           {"btnSearch", "Поиск", true},
                           {"btnTest", "Тест", false},
                           {"btnReport", "Отчёт...", false}});

    window.Button("btnCom").click();
    EXPECT_FALSE(window.Channel().IsOpen());
    ExpectClosed(window);
}

TEST(LineProbeWindow, ASearchOfASilentLineCanBeStopped) {
    testing_support::PtyPair line;
    WindowDriver window;
    ASSERT_TRUE(window.OpenPort(QString::fromStdString(line.SlavePath()), QStringLiteral("1200")));
    window.Button("btnSearch").click();
    ExpectButtons(window, {{"btnCom", "Закрыть порт", false},
                           {"btnSearch", "Стоп", true},
                           {"btnTest", "Тест", false},
                           {"btnReport", "Отчёт...", false}});
    // Waiting for progress above zero makes sure the search is under way before Stop is clicked.
    ASSERT_TRUE(lineprobe_test::WaitUntil([&] { return window.Progress().value() > 0; }));
    window.Button("btnSearch").click();
    // After Stop, the button stays disabled until the run has actually ended.
    EXPECT_FALSE(window.Button("btnSearch").isEnabled());
    ASSERT_TRUE(lineprobe_test::WaitUntil([&] { return window.Button("btnCom").isEnabled(); }));
    // A stopped search leaves only the operator-stop line in the list.
    EXPECT_EQ(window.MemoLines(), QStringList{QString::fromUtf8("Прервано оператором")});
    EXPECT_EQ(window.Progress().value(), 0);
    // Test stays disabled because no controller was found, while Report becomes usable.
    ExpectButtons(window, {{"btnCom", "Закрыть порт", true},
                           {"btnSearch", "Поиск", true},
                           {"btnTest", "Тест", false},
                           {"btnReport", "Отчёт...", true}});
}

}  // namespace
