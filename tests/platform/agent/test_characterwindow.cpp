/*
 * Drives a character's window, command menu and balloon with synthetic mouse events and speech,
 * and checks both the widgets and the signals the agent raises. Most tests start from one fixture
 * that loads Merlin, places him at (200, 150) and waits until his window is exposed. Signal spies
 * are attached after that setup, so they count what the test itself causes. Speech and menu
 * commands end through the event loop, which is why the tests wait on a signal before they look at
 * the outcome.
 */
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/characterwindow.h"

#include "testapp.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::agent;

namespace {
// The two pointers are borrowed from the agent and nothing here deletes them. They are set only
// after Load and Show, and the tests use them without a null check.
struct Shown
{
    Agent agent;
    Character *merlin = nullptr;
    CharacterWindow *window = nullptr;
    // A point on the figure's robe, inside the window mask.
    const QPoint onFigure{64, 100};

    Shown()
    {
        testApp();
        agent.setInstant(true);
        agent.Characters().Load("Merlin", charFile("Merlin"));
        merlin = agent.Characters().Item("Merlin");
        // The position is fixed before the figure is shown: the click test computes its screen
        // coordinates from 200 and 150.
        merlin->setLeft(200);
        merlin->setTop(150);
        merlin->Show(true);
        window = merlin->window();
        // A fatal assertion cannot be used in a constructor, so a failure is only recorded here
        // and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
};
} // namespace

TEST(CharacterWindow, IsAFloatingShapedWindow)
{
    Shown s;
    const Qt::WindowFlags flags = s.window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value spread over several bits, and Qt::Tool shares bits with
    // Qt::Dialog and Qt::Popup. It is therefore masked out and compared whole instead of being
    // tested as a flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(s.window->mask().isEmpty());
    EXPECT_FALSE(s.window->mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(s.window->mask().contains(s.onFigure));
}

TEST(CharacterWindow, ClicksAndDoubleClicksRaiseTheirEventsWithTheButton)
{
    Shown s;
    QSignalSpy click(&s.agent, &Agent::Click);
    QSignalSpy dbl(&s.agent, &Agent::DblClick);
    QTest::mouseClick(s.window, Qt::LeftButton, Qt::ShiftModifier, s.onFigure);
    ASSERT_EQ(click.count(), 1);
    // The arguments are the name, the button, the shift state and the screen position. The point
    // (64, 100) in a window at (200, 150) gives 264 and 250.
    EXPECT_EQ(click[0][0].toString(), "Merlin");
    EXPECT_EQ(click[0][1].toInt(), 1);
    EXPECT_EQ(click[0][2].toInt(), 1);
    EXPECT_EQ(click[0][3].toInt(), 200 + s.onFigure.x());
    EXPECT_EQ(click[0][4].toInt(), 150 + s.onFigure.y());
    QTest::mouseDClick(s.window, Qt::RightButton, {}, s.onFigure);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl[0][1].toInt(), 2);
}

TEST(CharacterWindow, DragMovesTheFigureAndRaisesDragComplete)
{
    Shown s;
    QSignalSpy click(&s.agent, &Agent::Click);
    QSignalSpy drag(&s.agent, &Agent::DragComplete);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // The second pass begins where the first one left the window, so the start is read again
        // for each button.
        const QPoint start = s.window->pos();
        const QPoint grabbed = s.window->mapToGlobal(s.onFigure);
        // The window follows the pointer, so each point is given relative to where it is now.
        const auto at = [&](QPoint delta) { return s.window->mapFromGlobal(grabbed + delta); };
        QTest::mousePress(s.window, button, {}, s.onFigure);
        QTest::mouseMove(s.window, at({15, 5}));
        // Once the window has followed the first move by (15, 5), the same screen point lies at
        // (64 + 25, 100 + 5) = (89, 105) inside it. Local points worked out before that move would
        // be off by the distance already travelled.
        QTest::mouseMove(s.window, at({40, 10}));
        QTest::mouseRelease(s.window, button, {}, at({40, 10}));
        EXPECT_EQ(s.window->pos(), start + QPoint(40, 10));
        EXPECT_EQ(s.merlin->Left(), start.x() + 40);
    }
    ASSERT_EQ(drag.count(), 2);
    EXPECT_EQ(drag[0][1].toInt(), 1);
    EXPECT_EQ(drag[1][1].toInt(), 2);
    // A press that became a drag must not also count as a click when the button comes up.
    EXPECT_EQ(click.count(), 0);
}

TEST(CharacterWindow, RightClickOpensTheCommandMenu)
{
    Shown s;
    s.merlin->Commands().Add("HORA", "Dime la hora", "what time is it", true, true);
    s.merlin->Commands().Add("SALIR", "Salir", "", true, true);
    // The last argument decides whether the command shows in the menu: OCULTO passes false, and
    // its caption is missing from the list compared below.
    s.merlin->Commands().Add("OCULTO", "No se ve", "", true, false);
    QSignalSpy command(&s.agent, &Agent::Command);
    QSignalSpy click(&s.agent, &Agent::Click);
    QTest::mouseClick(s.window, Qt::RightButton, {}, s.onFigure);
    ASSERT_EQ(click.count(), 1);
    EXPECT_EQ(click[0][1].toInt(), 2);
    QMenu *menu = s.merlin->commandMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Dime la hora", "Salir"}));
    // Index 1 is SALIR, as the hidden command takes no place among the actions.
    menu->actions().at(1)->trigger();
    // The command comes once the menu's own signal is over: it may unload the character.
    EXPECT_EQ(command.count(), 0);
    ASSERT_TRUE(command.wait(5000));
    ASSERT_EQ(command.count(), 1);
    const auto input = command[0][0].value<UserInput>();
    EXPECT_EQ(input.Name, "SALIR");
    // A choice from the menu reports full confidence and no spoken phrase, since nothing was
    // heard.
    EXPECT_EQ(input.Confidence, 100);
    EXPECT_TRUE(input.Voice.isEmpty());
    menu->hide();

    s.merlin->Commands().RemoveAll();
    EXPECT_EQ(s.merlin->Commands().Count(), 0);
}

TEST(CharacterWindow, BalloonsShowWhatIsSaidAndThought)
{
    Shown s;
    s.merlin->Speak("\\Chr=\"Whisper\"\\Hola, amigo");
    // No event loop runs between the two lines, so the balloon must be up by the time Speak
    // returns.
    EXPECT_TRUE(s.merlin->balloon()->isVisible());
    EXPECT_EQ(s.merlin->balloon()->shownText(), "Hola, amigo");
    EXPECT_FALSE(s.merlin->balloon()->isThought());
    // Over the figure.
    EXPECT_LE(s.merlin->balloon()->geometry().bottom(), s.window->geometry().top());
    s.merlin->Think("uuhhmm...");
    // The spy is made after the call, so idle has to arrive through the event loop to be seen
    // here.
    QSignalSpy idle(&s.agent, &Agent::idle);
    ASSERT_TRUE(idle.wait(5000));
    EXPECT_TRUE(s.merlin->balloon()->isThought());
    EXPECT_EQ(s.merlin->balloon()->text(), "uuhhmm...");
}

TEST(AgentWindows, GalleryListsTheInstalledCharacters)
{
    testApp();
    Agent agent;
    agent.setCharactersFolder(QStringLiteral(VELASTRIN_CHARS_DIR));
    agent.ShowDefaultCharacterProperties(100, 100);
    ASSERT_TRUE(agent.gallery());
    auto *list = agent.gallery()->findChild<QListWidget *>("characterList");
    ASSERT_TRUE(list);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // Only these two names are required, so further characters in the folder do not fail the test.
    EXPECT_TRUE(names.contains("Merlin"));
    EXPECT_TRUE(names.contains("Robby"));
    EXPECT_EQ(agent.gallery()->pos(), QPoint(100, 100));

    agent.setPropertySheetVisible(true);
    EXPECT_TRUE(agent.propertySheetVisible());
    agent.setVolume(40);
    EXPECT_EQ(agent.volume(), 40);
    agent.setPropertySheetVisible(false);
    EXPECT_FALSE(agent.propertySheetVisible());
    agent.setVolume(100);
}

TEST(CharacterWindow, BalloonGrowsForALongerSentenceAndKeepsInsideTheWorkArea)
{
    Shown s;
    BalloonWindow *balloon = s.merlin->balloon();
    QSignalSpy idle(&s.agent, &Agent::idle);
    s.merlin->Speak("Hola Oskel");
    ASSERT_TRUE(idle.wait(5000));
    const int oneLine = balloon->height();
    s.merlin->Speak("Tienes tres tareas para hoy: llamar al médico, comprar pan y revisar el correo antes de las diez.");
    ASSERT_TRUE(idle.wait(5000));
    // The growth must exceed a full line of text, so a few pixels more do not pass.
    EXPECT_GT(balloon->height(), oneLine + balloon->fontMetrics().height());
    // The shape follows the new size: the whole balloon shows, not the old one-line shape.
    EXPECT_GE(balloon->mask().boundingRect().height(), balloon->height() - 2);
    s.merlin->Think("uuhhmm... " + QString("pensando ").repeated(20));
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_GE(balloon->mask().boundingRect().height(), balloon->height() - 2);

    // A long text shows a page at a time, and the balloon never leaves the work area, wherever
    // the figure stands.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("Línea %1 del fichero\r\n").arg(i);
    // The three places are an ordinary one, the top right corner, where nothing fits above the
    // figure, and the bottom left edge.
    for (const QPoint at : {QPoint(200, 150), QPoint(area.right() - 20, area.top()), QPoint(0, area.bottom() - 30)}) {
        s.merlin->setLeft(qint16(at.x()));
        s.merlin->setTop(qint16(at.y()));
        s.merlin->Speak(longText);
        ASSERT_TRUE(balloon->isVisible());
        // What shows right after the call is the first page, hence a prefix of the text. At about
        // 21 characters a line, 220 characters hold some ten of the 200 lines.
        EXPECT_TRUE(longText.startsWith(balloon->text()));
        EXPECT_LE(balloon->text().size(), 220);
        EXPECT_LE(balloon->height(), area.height() / 3);
        EXPECT_TRUE(area.contains(balloon->geometry())) << at.x() << "," << at.y();
        // The whole text has to be over before the figure moves on, or a page from one place could
        // be measured at the next.
        ASSERT_TRUE(idle.wait(5000));
    }
}

// A text from outside goes to the speech engine whole and is said and shown as it stands: its
// backslash tag and its bar are words, not a voice change or a choice of alternatives.
TEST(CharacterWindow, APlainTextIsShownAsItStands)
{
    testApp();
    Agent agent;
    agent.Characters().Load("Merlin", charFile("Merlin"));
    Character *merlin = agent.Characters().Item("Merlin");
    merlin->Show(true);
    const QString outside = QStringLiteral("Uno \\Pit=400\\ dos | tres");
    QSignalSpy idle(&agent, &Agent::idle);
    merlin->speakPlain({}, outside);
    // Instant mode is not set here, so the test polls for the balloon instead of expecting it when
    // the call returns.
    QTRY_VERIFY_WITH_TIMEOUT(merlin->balloon()->isVisible(), 10000);
    EXPECT_EQ(merlin->balloon()->text().simplified(), outside);
    ASSERT_TRUE(idle.wait(20000));
}
