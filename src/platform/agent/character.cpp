/*
 * Runs one on-screen character as a queue of requests, of which one at a time is current. Speech,
 * thoughts, animations, moves and slow shows are enqueued and started by startNext; each ends in
 * finishRequest, which starts the next or falls back to the idle state. Setting position or size,
 * a fast show and StopAll act at once, past the queue. m_generation changes whenever a request
 * starts, ends or is stopped, so that a delayed finish of an earlier one does nothing. During
 * speech the tick timer reads the shared SoundStream under its mutex to move the mouth and the
 * balloon text.
 */
#include "platform/agent/character.h"

#include "platform/agent/audiooutput.h"
#include "platform/agent/characterwindow.h"
#include "platform/agent/listener.h"
#include "platform/agent/pcm.h"
#include "platform/agent/recognizer.h"
#include "platform/agent/speechengine.h"
#include "platform/agent/voices.h"
#include "platform/errors.h"

#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace platform::agent {
namespace {
// Also the length of sound measured for the mouth at each tick.
constexpr int kSpeakTickMs = 40;
constexpr int kMoveTickMs = 20;
constexpr int kBalloonLingerMs = 1500;
// A thought stays for the base time plus a share per character, up to the maximum: 10 characters
// give 1500 + 10 * 60 = 2100 ms, and from 109 characters on it is 8000 ms.
constexpr int kThinkBaseMs = 1500;
constexpr int kThinkPerCharacterMs = 60;
constexpr int kThinkMaxMs = 8000;
constexpr int kThinkMaxChars = 220;
// What the balloon shows of a text said in instant mode, where no page is made.
constexpr int kInstantPageChars = 220;
constexpr int kStartLeft = 100;
constexpr int kStartTop = 100;
} // namespace

// The window, balloon and menu have no parent here and are deleted in the destructor; the timers
// belong to this object. The data must hold a rest animation with at least one frame, as its first
// image is used here and elsewhere without a check.
Character::Character(Agent &agent, const QString &id, CharacterData data)
    : m_agent(agent)
    , m_id(id)
    , m_data(std::move(data))
    , m_size(m_data.size)
    , m_window(new CharacterWindow)
    , m_balloon(new BalloonWindow)
    , m_menu(new QMenu)
    , m_frameTimer(new QTimer(this))
    , m_tickTimer(new QTimer(this))
    , m_balloonTimer(new QTimer(this))
{
    m_window->setWindowTitle(m_data.name);
    m_window->move(kStartLeft, kStartTop);
    m_menu->setObjectName(QStringLiteral("commandMenu"));
    showImage(m_data.animation(QLatin1String(kRestAnimation))->frames.first().image);
    m_frameTimer->setSingleShot(true);
    m_balloonTimer->setSingleShot(true);

    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        if (!m_animation)
            return;
        // With three frames, the timeout after the last one makes m_frame 3: a loop goes back to
        // 0, anything else ends with the last image left on the window.
        if (++m_frame >= m_animation->frames.size()) {
            if (!m_loop) {
                m_animation = nullptr;
                // Taken out of the member before the call, since the callback usually finishes the
                // request and the next one may store its own callback there.
                if (auto done = std::move(m_animationDone))
                    done();
                return;
            }
            m_frame = 0;
        }
        const Frame &f = m_animation->frames.at(m_frame);
        showImage(f.image);
        // At least 1 ms, so that a loop of frames without a duration does not fire on every pass
        // of the event loop.
        m_frameTimer->start(std::max(f.duration, 1));
    });
    connect(m_balloonTimer, &QTimer::timeout, m_balloon, &QWidget::hide);
    connect(m_window, &CharacterWindow::clicked, this, [this](int button, int shift, QPoint at) {
        Q_EMIT m_agent.Click(m_id, button, shift, at.x(), at.y());
    });
    connect(m_window, &CharacterWindow::doubleClicked, this, [this](int button, int shift, QPoint at) {
        Q_EMIT m_agent.DblClick(m_id, button, shift, at.x(), at.y());
    });
    connect(m_window, &CharacterWindow::dragCompleted, this, [this](int button, int shift, QPoint at) {
        placeBalloon();
        Q_EMIT m_agent.DragComplete(m_id, button, shift, at.x(), at.y());
    });
    connect(m_window, &CharacterWindow::menuRequested, this, &Character::showMenu);
    // Each reported change of the commands rebuilds the list of phrases to listen for.
    m_commands.setChanged([this] { updateListening(); });
}

Character::~Character()
{
    // Cleared first, so that a late change of the commands cannot reach updateListening while the
    // listener is being deleted.
    m_commands.setChanged({});
    delete m_listener;
    ++m_generation;
    if (m_sound) {
        m_sound->cancel();
        AudioOutput::instance().stop();
    }
    delete m_menu;
    delete m_balloon;
    delete m_window;
}

void Character::Show(bool Fast)
{
    m_agent.logRequest(Fast ? QStringLiteral("Show(1)") : QStringLiteral("Show(0)"));
    if (!Fast) {
        enqueue(request(Kind::Show));
        return;
    }
    // A fast show is not queued: the figure is there at once.
    m_visible = true;
    m_window->show();
    // The idle animation would replace the one a running request waits for, together with its
    // callback, and that request would not finish.
    if (!busy())
        startIdle();
}

// Unlike a fast show, a fast hide still waits its turn in the queue; Fast only leaves out the
// animation.
void Character::Hide(bool Fast)
{
    m_agent.logRequest(Fast ? QStringLiteral("Hide(1)") : QStringLiteral("Hide(0)"));
    Request r = request(Kind::Hide);
    r.fast = Fast;
    enqueue(r);
}

// The Url counts only when Text is empty; with both given, the text is spoken. The sound file is
// read here, at the call, and not when the request's turn comes.
void Character::Speak(const QString &Text, const QString &Url)
{
    Request r = request(Kind::Speak);
    if (Text.isEmpty() && !Url.isEmpty()) {
        r.url = Url;
        r.wav = SoundStream::ofPcm(readWav(Url));
        m_agent.logRequest(QStringLiteral("Speak(\"\",\"%1\")").arg(Url));
    } else {
        const QStringList alternatives = speechAlternatives(Text);
        // Both bounds of the distribution are inclusive, hence size - 1; the list must hold at
        // least one alternative.
        r.text = alternatives.at(int(std::uniform_int_distribution<qsizetype>(0, alternatives.size() - 1)(m_random)));
        if (m_agent.logging())
            m_agent.logRequest(QStringLiteral("Speak(\"%1\")").arg(Text));
    }
    enqueue(r);
}

// With one part empty the other goes through Speak alone. Otherwise the tags travel apart from the
// text in the request and are handed to the engine beside it.
void Character::speakTagged(const QString &Tags, const QString &Text)
{
    if (Tags.isEmpty() || Text.isEmpty()) {
        Speak(Tags.isEmpty() ? Text : Tags);
        return;
    }
    // Alternatives are chosen in the text, after the tags, as Speak chooses them after its
    // leading tags; a text with several is short enough to be put together.
    const QStringList alternatives = speechAlternatives(Text);
    if (alternatives.size() > 1) {
        Speak(Tags + Text);
        return;
    }
    Request r = request(Kind::Speak);
    r.tags = Tags;
    // The choice is drawn all the same, so that the choices after it are those Speak makes.
    r.text = alternatives.at(int(std::uniform_int_distribution<qsizetype>(0, alternatives.size() - 1)(m_random)));
    if (m_agent.logging())
        m_agent.logRequest(QStringLiteral("Speak(\"%1\")").arg(Tags + Text));
    enqueue(r);
}

void Character::speakPlain(const QString &Tags, const QString &Text)
{
    Request r = request(Kind::Speak);
    r.tags = Tags;
    r.text = Text;
    r.plain = true;
    // A plain text has one alternative, but the draw is made as for any other text, so that
    // the choices after it are those Speak makes.
    std::uniform_int_distribution<qsizetype>(0, 0)(m_random);
    if (m_agent.logging())
        m_agent.logRequest(QStringLiteral("Speak(\"%1\")").arg(Tags + plainSpeech(Text)));
    enqueue(r);
}

void Character::Think(const QString &Text)
{
    if (m_agent.logging())
        m_agent.logRequest(QStringLiteral("Think(\"%1\")").arg(Text));
    Request r = request(Kind::Think);
    // A thought is a balloonful: a long one is cut after its first page.
    qsizetype end = 0;
    VoiceSettings unused;
    // The first 2 * 220 = 440 characters are enough to fill a page of at most 220, so a very long
    // text is not parsed whole. The voice settings found on the way are of no use to a thought.
    r.text = parseSpeechPage(plainSpeech(Text.left(kThinkMaxChars * 2)), end, unused, kThinkMaxChars).displayText;
    enqueue(r);
}

// An unknown name throws at the call, before anything is logged or queued. The request keeps a
// pointer into m_data, so the animations must stay where they are as long as the character lives.
void Character::Play(const QString &Animation)
{
    const auto *animation = m_data.animation(Animation);
    if (!animation)
        throw Error(QStringLiteral("The character \"%1\" has no animation \"%2\"").arg(m_id, Animation));
    m_agent.logRequest(QStringLiteral("Play(\"%1\")").arg(Animation));
    Request r = request(Kind::Play);
    r.animation = animation;
    enqueue(r);
}

// Stops everything, whatever the argument. Dropping the animation's callback means that a hide
// stopped halfway leaves the character visible. stopped is emitted in any case, idle only when
// there was something to stop.
void Character::StopAll(const QString &)
{
    m_agent.logRequest(QStringLiteral("StopAll"));
    const bool wasBusy = busy();
    ++m_generation;
    m_queue.clear();
    m_current.reset();
    m_tickTimer->stop();
    // startRequest connects this timer anew for speech and for moves; a connection left over would
    // run the wrong tick, or the same one twice.
    m_tickTimer->disconnect();
    m_frameTimer->stop();
    m_animation = nullptr;
    m_animationDone = nullptr;
    if (m_sound) {
        m_sound->cancel();
        m_sound.reset();
        AudioOutput::instance().stop();
    }
    m_balloon->hide();
    muteListening(false);
    startIdle();
    Q_EMIT stopped();
    if (wasBusy) {
        Q_EMIT idle();
        m_agent.characterBecameIdle();
    }
}

// Speed is the length of the move in milliseconds, so a larger value is slower; zero or less jumps
// to the target when its turn comes.
void Character::MoveTo(qint16 x, qint16 y, int Speed)
{
    m_agent.logRequest(QStringLiteral("MoveTo(%1,%2,%3)").arg(x).arg(y).arg(Speed));
    Request r = request(Kind::Move);
    r.target = QPoint(x, y);
    r.duration = Speed;
    enqueue(r);
}

qint16 Character::Left() const
{
    return qint16(m_window->x());
}

// Takes effect at once. While an animated move runs, its next tick sets the position again from
// the move's own start and target.
void Character::setLeft(qint16 left)
{
    m_window->move(left, m_window->y());
    placeBalloon();
}

qint16 Character::Top() const
{
    return qint16(m_window->y());
}

void Character::setTop(qint16 top)
{
    m_window->move(m_window->x(), top);
    placeBalloon();
}

// Changes the width alone, so the picture may be stretched. The images scaled to the former size
// are dropped before the current one is drawn again.
void Character::setWidth(qint16 width)
{
    if (width <= 0)
        throw Error(QStringLiteral("%1 is not a valid width for the character").arg(width));
    m_size.setWidth(width);
    m_scaled.clear();
    showImage(m_shownImage);
}

void Character::setHeight(qint16 height)
{
    if (height <= 0)
        throw Error(QStringLiteral("%1 is not a valid height for the character").arg(height));
    m_size.setHeight(height);
    m_scaled.clear();
    showImage(m_shownImage);
}

QStringList Character::AnimationNames() const
{
    QStringList names;
    for (const Animation &a : m_data.animations)
        names << a.name;
    return names;
}

Character::Request Character::request(Kind kind)
{
    Request r;
    r.kind = kind;
    return r;
}

// A set m_current means a request is running, and finishRequest will come to this one; otherwise
// it is started right away.
void Character::enqueue(Request r)
{
    m_queue.push_back(std::move(r));
    if (!m_current)
        startNext();
}

// With nothing left, the idle state is entered before the signals go out, so that their receivers
// find the character free and may queue new requests.
void Character::startNext()
{
    if (m_queue.empty()) {
        m_current.reset();
        muteListening(false);
        startIdle();
        Q_EMIT idle();
        m_agent.characterBecameIdle();
        return;
    }
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    // The character must not take its own words for the user's.
    muteListening(m_current->kind == Kind::Speak);
    startRequest();
}

// Finishes through the event loop even with 0 ms, so requests queued in a row do not nest their
// calls, and idle comes after the last one rather than after each.
void Character::finishLater(int ms)
{
    const unsigned generation = m_generation;
    // The character is the timer's context, so the call is dropped with it. A finish due after
    // StopAll, or after another request has begun, sees a different generation and does nothing.
    QTimer::singleShot(ms, this, [this, generation] {
        if (generation == m_generation)
            finishRequest();
    });
}

// Clears all that belongs to the request, timers and callback included, before the next one
// starts. The caller must not touch the request afterwards, as m_current then holds another or
// none.
void Character::finishRequest()
{
    ++m_generation;
    m_tickTimer->stop();
    m_tickTimer->disconnect();
    m_frameTimer->stop();
    m_animation = nullptr;
    m_animationDone = nullptr;
    m_current.reset();
    startNext();
}

// Starts the current request and sees to its end: by a finished animation, by a tick or by
// finishLater. In instant mode only the end result is shown and finishLater(0) ends it.
void Character::startRequest()
{
    ++m_generation;
    m_frameTimer->stop();
    m_animation = nullptr;
    const bool instant = m_agent.instant();
    // Valid only until finishRequest, which may already run inside this function when an animation
    // is missing; the callbacks therefore capture what they need by value and not r.
    Request &r = *m_current;
    const int rest = m_data.animation(QLatin1String(kRestAnimation))->frames.first().image;
    switch (r.kind) {
    case Kind::Show:
        m_visible = true;
        m_window->show();
        if (instant) {
            showImage(rest);
            finishLater(0);
        } else {
            playFrames(m_data.animation(QLatin1String(kShowAnimation)), false, [this] { finishRequest(); });
        }
        break;
    case Kind::Hide:
        m_balloon->hide();
        if (instant || r.fast || !m_window->isVisible()) {
            m_window->hide();
            m_visible = false;
            finishLater(0);
        } else {
            // The window stays up until the last frame is over; the rest image is then set so that
            // the next show does not begin with the final frame of the hide.
            playFrames(m_data.animation(QLatin1String(kHideAnimation)), false, [this, rest] {
                m_window->hide();
                m_visible = false;
                showImage(rest);
                finishRequest();
            });
        }
        break;
    case Kind::Speak: {
        m_balloonTimer->stop();
        // No page starts at sample -1, so the first page, even one at sample 0, is taken as new by
        // speakTick.
        m_pageSample = -1;
        // The balloon shows a page of the text at a time, as it is said; a sound alone shows none.
        m_balloon->hide();
        if (!r.wav) {
            if (instant) {
                qsizetype end = 0;
                VoiceSettings voice;
                // A plain text is cut to 440 characters before it is converted, which is ample for
                // the one page of 220 shown here.
                const QString page = r.plain ? plainSpeech(r.text.left(kInstantPageChars * 2)) : r.text;
                showPage(parseSpeechPage(page, end, voice, kInstantPageChars).displayText, -1);
            } else {
                m_sound = SpeechEngine::instance().speak(r.text, voiceForMode(m_ttsModeId), r.tags, r.plain);
            }
        } else if (!instant) {
            m_sound = r.wav;
        }
        if (instant) {
            finishLater(0);
            break;
        }
        // The output plays one stream at a time and cuts off the one before.
        AudioOutput::instance().play(m_sound);
        Q_EMIT speechStarted();
        m_elapsed.start();
        connect(m_tickTimer, &QTimer::timeout, this, &Character::speakTick);
        m_tickTimer->start(kSpeakTickMs);
        // Run at once so that the first page does not wait 40 ms. It may finish the request, so r
        // must not be used after it.
        speakTick();
        break;
    }
    case Kind::Think:
        m_balloonTimer->stop();
        m_balloon->setText(r.text, true);
        if (m_window->isVisible()) {
            placeBalloon();
            m_balloon->show();
            if (!instant)
                playFrames(m_data.animation(QLatin1String(kThinkingAnimation)), true, {});
        }
        // The time runs even when the window is hidden and no balloon appears.
        finishLater(instant ? 0 : std::clamp(kThinkBaseMs + kThinkPerCharacterMs * int(r.text.size()), kThinkBaseMs, kThinkMaxMs));
        break;
    case Kind::Play:
        // A hidden character plays nothing.
        if (!m_window->isVisible()) {
            finishLater(0);
        } else if (instant) {
            // The last frame is where the animation would have ended.
            showImage(r.animation->frames.last().image);
            finishLater(0);
        } else {
            playFrames(r.animation, false, [this] { finishRequest(); });
        }
        break;
    case Kind::Move:
        if (instant || r.duration <= 0 || !m_window->isVisible()) {
            m_window->move(r.target);
            placeBalloon();
            finishLater(0);
        } else {
            m_moveFrom = m_window->pos();
            m_elapsed.start();
            playFrames(m_data.animation(QLatin1String(kMoveAnimation)), true, {});
            connect(m_tickTimer, &QTimer::timeout, this, &Character::moveTick);
            m_tickTimer->start(kMoveTickMs);
        }
        break;
    }
}

// Brings mouth, balloon and end of speech in line with the time since the sound was handed over.
// What is needed from the stream is copied under its lock; the widgets are updated and the stream
// released after it, since m_sound.reset() may destroy the mutex.
void Character::speakTick()
{
    if (!m_sound)
        return;
    const qint64 elapsed = m_elapsed.elapsed();
    int level = 0;
    int shownChars = -1;
    bool done = false;
    bool newPage = false;
    QString pageText;
    QString error;
    {
        std::lock_guard lock(m_sound->mutex);
        SoundStream &sound = *m_sound;
        const Pcm &pcm = sound.pcm;
        // Time becomes a sample position: at 22050 samples a second, 1000 ms is sample 22050 and
        // the window of 40 ms is 882 samples.
        const qint64 at = elapsed * pcm.rate / 1000;
        // The stream holds only the samples from base up to made(). A position outside is moved to
        // the nearer end, and begin is kept from falling below base, so the pointer below stays
        // within the buffer.
        const qint64 end = std::clamp(at, sound.base, sound.made());
        const qint64 window = qint64(pcm.rate) * kSpeakTickMs / 1000;
        const qint64 begin = std::max(sound.base, end - window);
        level = mouthLevelAt(pcm.samples.data() + (begin - sound.base), size_t(end - begin), int(m_data.mouth.size()));
        // The page being said is the last one begun; the engine writes only into the last page.
        while (sound.pages.size() > 1 && sound.pages[1].startSample <= at)
            sound.pages.pop_front();
        if (!sound.pages.empty()) {
            const SpokenPage &page = sound.pages.front();
            if (page.startSample != m_pageSample) {
                m_pageSample = page.startSample;
                pageText = page.text;
                newPage = true;
            }
            // Shows the text up to the end of the furthest word begun. With words at offsets 0 and
            // 6, both of length 5, due at 0 and 400 ms, it is 5 after 100 ms and 11 after 500 ms.
            shownChars = 0;
            for (const WordMark &w : page.words) {
                if (w.atMs <= elapsed)
                    shownChars = std::max(shownChars, w.offset + w.length);
            }
        }
        // A stream that is still growing is not over when the time has overtaken its samples; the
        // request then waits for more.
        done = sound.finished && at >= sound.made();
        if (sound.finished)
            error = sound.error;
    }
    if (newPage)
        showPage(pageText, shownChars);
    if (done) {
        if (!error.isEmpty() && SpeechEngine::instance().failure().isEmpty())
            qWarning("%s", qPrintable(error));
        // Released before finishRequest, which may start the next speech and store its sound here.
        // The balloon timer is started before it for the same reason: a following speech or
        // thought stops that timer to keep its own balloon.
        m_sound.reset();
        showImage(m_data.animation(QLatin1String(kRestAnimation))->frames.first().image);
        m_balloon->setText(m_balloon->text(), false, -1);
        m_balloonTimer->start(kBalloonLingerMs);
        finishRequest();
        return;
    }
    if (m_window->isVisible())
        showImage(m_data.mouth.at(level));
    if (m_balloon->isVisible() && !m_balloon->isThought())
        m_balloon->setText(m_balloon->text(), false, shownChars);
}

void Character::showPage(const QString &text, int shown)
{
    m_balloon->setText(text, false, shown);
    if (m_window->isVisible() && !text.trimmed().isEmpty()) {
        placeBalloon();
        m_balloon->show();
    } else {
        m_balloon->hide();
    }
}

// Places the window by the share of time passed, not by steps, so late ticks do not lengthen the
// move. From x 100 to 300 in 1000 ms, it is at 150 after 250 ms. The share is capped at 1, so the
// last tick lands on the target. startRequest lets only durations above zero get here.
void Character::moveTick()
{
    const Request &r = *m_current;
    const double t = std::min(1.0, double(m_elapsed.elapsed()) / r.duration);
    m_window->move(m_moveFrom + (r.target - m_moveFrom) * t);
    placeBalloon();
    if (t >= 1.0) {
        showImage(m_data.animation(QLatin1String(kRestAnimation))->frames.first().image);
        finishRequest();
    }
}

// Replaces the running animation and its callback, which is then not called. Without an animation,
// done is called before this returns; with loop set it is not called at all.
void Character::playFrames(const Animation *animation, bool loop, std::function<void()> done)
{
    if (!animation) {
        if (done)
            done();
        return;
    }
    m_animation = animation;
    m_frame = 0;
    m_loop = loop;
    m_animationDone = std::move(done);
    const Frame &f = animation->frames.first();
    showImage(f.image);
    m_frameTimer->start(std::max(f.duration, 1));
}

// Loops the idle animation, or shows the rest image when the window is hidden, in instant mode or
// when the character has no such animation.
void Character::startIdle()
{
    const int rest = m_data.animation(QLatin1String(kRestAnimation))->frames.first().image;
    if (!m_window->isVisible() || m_agent.instant()) {
        showImage(rest);
        return;
    }
    const Animation *idleAnimation = m_data.animation(QLatin1String(kIdleAnimation));
    if (idleAnimation)
        playFrames(idleAnimation, true, {});
    else
        showImage(rest);
}

void Character::showImage(int image)
{
    m_shownImage = image;
    m_window->setImage(scaled(image));
}

// At the original size the image comes straight from the data; any other size is scaled once per
// image and kept until the width or height changes. The reference is for immediate use, as a
// change of m_scaled may end it.
const QImage &Character::scaled(int image)
{
    if (m_size == m_data.size)
        return m_data.images.at(image);
    auto it = m_scaled.find(image);
    if (it == m_scaled.end())
        it = m_scaled.insert(image, m_data.images.at(image).scaled(m_size, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
    return *it;
}

void Character::placeBalloon()
{
    m_balloon->placeFor(m_window->geometry());
}

// Built afresh at each opening, so it follows the commands as they are now. Disabled commands are
// shown but cannot be chosen, and with no visible command no menu opens.
void Character::showMenu(const QPoint &globalPos)
{
    m_menu->clear();
    for (const CommandCollection::Command &c : m_commands.items()) {
        if (!c.Visible)
            continue;
        QAction *action = m_menu->addAction(c.Caption.isEmpty() ? c.Name : c.Caption);
        action->setEnabled(c.Enabled);
        // Copied, because the action fires later, when the collection may have changed.
        const QString name = c.Name;
        // Delivered once the menu has closed and left its own signal: a command may unload the
        // character, which deletes this menu.
        connect(action, &QAction::triggered, this, [this, name] { Q_EMIT m_agent.Command(UserInput{name, 100, {}}); },
                Qt::QueuedConnection);
    }
    if (!m_menu->isEmpty())
        m_menu->popup(globalPos);
}

} // namespace platform::agent

namespace platform::agent {

void Character::setSRModeID(const QString &id)
{
    m_srModeId = id;
    updateListening();
}

bool Character::listening() const
{
    return m_listener && m_listener->listening();
}

// Listens only with a recognition mode set, outside instant mode, and for at least one enabled
// command with a phrase. The listener is created the first time all this holds and is kept,
// stopped, when it no longer does.
void Character::updateListening()
{
    QStringList phrases;
    for (const CommandCollection::Command &c : m_commands.items()) {
        if (c.Enabled && !c.Voice.trimmed().isEmpty())
            phrases << c.Voice;
    }
    // Nothing is heard in instant mode, and the microphone is not for it either.
    const bool wanted = !m_srModeId.isEmpty() && !m_agent.instant() && !phrases.isEmpty();
    if (!wanted) {
        if (m_listener)
            m_listener->stop();
        return;
    }
    if (!m_listener) {
        m_listener = new Listener;
        connect(m_listener, &Listener::heard, this, &Character::heard);
    }
    m_listener->start(phrases);
}

void Character::muteListening(bool muted)
{
    if (m_listener)
        m_listener->setMuted(muted);
}

// Reports what was heard to the agent, matched or not. Among commands with the same phrase the
// first enabled one wins; without a match the name stays empty and Voice carries the words as
// heard.
void Character::heard(const QString &words, int confidence)
{
    UserInput input;
    input.Confidence = confidence;
    const QString said = normalizedPhrase(words);
    for (const CommandCollection::Command &c : m_commands.items()) {
        // Words that normalize to nothing match no command, not even one whose own phrase is
        // empty.
        if (!said.isEmpty() && c.Enabled && normalizedPhrase(c.Voice) == said) {
            input.Name = c.Name;
            input.Voice = c.Voice;
            break;
        }
    }
    if (input.Name.isEmpty())
        input.Voice = words;
    Q_EMIT m_agent.Command(input);
}

} // namespace platform::agent
