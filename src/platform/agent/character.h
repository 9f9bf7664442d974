#pragma once

#include "platform/agent/agent.h"
#include "platform/agent/characterfile.h"
#include "platform/agent/speechscript.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <deque>
#include <memory>
#include <optional>
#include <random>

class QMenu;
class QTimer;

namespace platform::agent {

class BalloonWindow;
class Listener;
class CharacterWindow;
struct SoundStream;

class Character : public QObject
{
    Q_OBJECT
public:
    Character(Agent &agent, const QString &id, CharacterData data);
    ~Character() override;

    QString id() const { return m_id; }

    void Show(bool Fast);
    void Hide(bool Fast);
    bool Visible() const { return m_visible; }
    // A text with speech output tags, or an empty text and the path of a ".wav" file.
    void Speak(const QString &Text, const QString &Url = {});
    // Speak(Tags + Text), without putting a long text together with its tags.
    void speakTagged(const QString &Tags, const QString &Text);
    // The same for a text from outside (a file, the clipboard, a page, a mail), said as it
    // stands; nothing in it is looked at on the window thread, so a text of any length is
    // handed over at once.
    void speakPlain(const QString &Tags, const QString &Text);
    void Think(const QString &Text);
    void Play(const QString &Animation);
    void StopAll(const QString &Types = {});
    void MoveTo(qint16 x, qint16 y, int Speed = 1000);

    qint16 Left() const;
    void setLeft(qint16 left);
    qint16 Top() const;
    void setTop(qint16 top);
    qint16 Width() const { return qint16(m_size.width()); }
    void setWidth(qint16 width);
    qint16 Height() const { return qint16(m_size.height()); }
    void setHeight(qint16 height);
    qint16 OriginalWidth() const { return qint16(m_data.size.width()); }
    qint16 OriginalHeight() const { return qint16(m_data.size.height()); }

    int LanguageID() const { return m_languageId; }
    void setLanguageID(int id) { m_languageId = id; }
    QString SRModeID() const { return m_srModeId; }
    // A recognition mode id makes the character listen for its commands' spoken words; an empty
    // one stops it.
    void setSRModeID(const QString &id);
    QString TTSModeID() const { return m_ttsModeId; }
    void setTTSModeID(const QString &id) { m_ttsModeId = id; }

    QStringList AnimationNames() const;
    CommandCollection &Commands() { return m_commands; }

    bool busy() const { return m_current.has_value() || !m_queue.empty(); }
    // The requests waiting behind the one being carried out.
    qsizetype queued() const { return qsizetype(m_queue.size()); }
    // Whether the microphone is being listened to.
    bool listening() const;
    // What the recognizer heard, as words of one of the phrases or empty: raises the control's
    // command event with the command whose spoken words they are.
    void heard(const QString &words, int confidence);
    // Test access to what the user sees.
    CharacterWindow *window() const { return m_window; }
    BalloonWindow *balloon() const { return m_balloon; }
    QMenu *commandMenu() const { return m_menu; }
    // For the speech measurements: the sound of the request that is speaking, if any.
    std::shared_ptr<SoundStream> currentSound() const { return m_sound; }
    void seedChoice(unsigned seed) { m_random.seed(seed); }

Q_SIGNALS:
    void idle();
    void speechStarted();
    // StopAll has dropped every request: whoever feeds the character stops too.
    void stopped();

private:
    enum class Kind { Show, Hide, Speak, Think, Play, Move };
    struct Request
    {
        Kind kind = Kind::Play;
        bool fast = false;
        QString text;
        QString tags; // in front of the text
        bool plain = false; // the text is said as it stands (speakPlain)
        QString url;
        std::shared_ptr<SoundStream> wav;
        const Animation *animation = nullptr;
        QPoint target;
        int duration = 0;
    };

    static Request request(Kind kind);
    void enqueue(Request r);
    void startNext();
    void startRequest();
    void finishRequest();
    void finishLater(int ms);
    void playFrames(const Animation *animation, bool loop, std::function<void()> done);
    void showImage(int image);
    void startIdle();
    void speakTick();
    void showPage(const QString &text, int shown);
    void moveTick();
    void showMenu(const QPoint &globalPos);
    void placeBalloon();
    const QImage &scaled(int image);
    void updateListening();
    void muteListening(bool muted);

    Agent &m_agent;
    QString m_id;
    CharacterData m_data;
    QSize m_size;
    QHash<int, QImage> m_scaled;
    CharacterWindow *m_window = nullptr;
    BalloonWindow *m_balloon = nullptr;
    QMenu *m_menu = nullptr;
    QTimer *m_frameTimer = nullptr;
    QTimer *m_tickTimer = nullptr;
    QTimer *m_balloonTimer = nullptr;

    bool m_visible = false;
    std::deque<Request> m_queue;
    std::optional<Request> m_current;
    unsigned m_generation = 0;

    int m_shownImage = 0;
    const Animation *m_animation = nullptr;
    int m_frame = 0;
    bool m_loop = false;
    std::function<void()> m_animationDone;

    std::shared_ptr<SoundStream> m_sound;
    qint64 m_pageSample = -1; // where the page the balloon shows begins
    QElapsedTimer m_elapsed;
    QPoint m_moveFrom;

    int m_languageId = 0;
    QString m_srModeId, m_ttsModeId;
    CommandCollection m_commands;
    Listener *m_listener = nullptr;
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace platform::agent
