/*
 * Keeps the loaded characters and their command lists, and opens the audio settings and gallery
 * windows. Agent owns the collection, which owns each character and hands it a reference back to
 * the Agent. Characters use that reference to log requests and to report that they have finished,
 * from which the Agent works out when all are idle. Device and volume are not stored here but
 * passed on to the shared AudioOutput.
 */
#include "platform/agent/agent.h"

#include "platform/agent/agentdialogs.h"
#include "platform/agent/audiooutput.h"
#include "platform/agent/character.h"
#include "platform/errors.h"
#include "platform/folders.h"

#include <QDialog>

namespace platform::agent {

void CommandCollection::RemoveAll()
{
    m_items.clear();
    if (m_changed)
        m_changed();
}

void CommandCollection::Add(const QString &Name, const QString &Caption, const QString &Voice, bool Enabled,
                            bool Visible)
{
    // Names are compared without regard to case, so "Open" and "OPEN" clash. The throw comes
    // before the list changes or the callback runs.
    for (const Command &c : m_items) {
        if (c.Name.compare(Name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("A command named \"%1\" already exists").arg(Name));
    }
    m_items.append(Command{Name, Caption, Voice, Enabled, Visible});
    if (m_changed)
        m_changed();
}

CharacterCollection::CharacterCollection(Agent &agent)
    : m_agent(agent)
{
}

CharacterCollection::~CharacterCollection() = default;

void CharacterCollection::Load(const QString &CharacterID, const QString &LoadKey)
{
    if (m_characters.count(CharacterID))
        throw Error(QStringLiteral("The character \"%1\" is already loaded").arg(CharacterID));
    // The file is read before the map is touched, so one that cannot be read leaves no entry
    // behind.
    CharacterData data = readCharacterFile(characterFilePath(LoadKey));
    m_characters[CharacterID] = std::make_unique<Character>(m_agent, CharacterID, std::move(data));
}

// Throws for an unknown id instead of returning null. The collection keeps ownership, and the
// pointer is valid until Unload() or the end of the Agent.
Character *CharacterCollection::Item(const QString &CharacterID) const
{
    const auto it = m_characters.find(CharacterID);
    if (it == m_characters.end())
        throw Error(QStringLiteral("The character \"%1\" is not loaded").arg(CharacterID));
    return it->second.get();
}

void CharacterCollection::Unload(const QString &CharacterID)
{
    const auto it = m_characters.find(CharacterID);
    if (it == m_characters.end())
        throw Error(QStringLiteral("The character \"%1\" is not loaded").arg(CharacterID));
    m_characters.erase(it);
}

// A copy of the ids in the map's sorted order, not in the order of loading.
QStringList CharacterCollection::ids() const
{
    QStringList out;
    for (const auto &[id, c] : m_characters)
        out << id;
    return out;
}

Agent::Agent(QObject *parent)
    : QObject(parent)
    , m_characters(std::make_unique<CharacterCollection>(*this))
    , m_charactersFolder(GetWinDirectory() + QStringLiteral("/MSAgent/Chars"))
{
    setObjectName(QStringLiteral("Agent1"));
}

Agent::~Agent()
{
    // Both windows are created without a parent, so they are deleted here. The settings window
    // also holds a reference to this Agent and must not outlive it. A QPointer whose window is
    // already gone is null, and deleting null does nothing.
    delete m_sheet;
    delete m_gallery;
    // The characters go before the signals they use.
    m_characters.reset();
}

void Agent::setPropertySheetVisible(bool visible)
{
    if (!visible) {
        if (m_sheet)
            m_sheet->hide();
        return;
    }
    // Made afresh so the device list is what the sound server offers now.
    delete m_sheet;
    m_sheet = createPropertySheet(*this);
    m_sheet->show();
    m_sheet->raise();
}

bool Agent::propertySheetVisible() const
{
    return m_sheet && m_sheet->isVisible();
}

QString Agent::outputDevice() const
{
    return AudioOutput::instance().device();
}

void Agent::setOutputDevice(const QString &name)
{
    AudioOutput::instance().setDevice(name);
}

int Agent::volume() const
{
    return AudioOutput::instance().volume();
}

void Agent::setVolume(int volume)
{
    AudioOutput::instance().setVolume(volume);
}

void Agent::ShowDefaultCharacterProperties(int x, int y)
{
    // The old window is replaced, so a folder set since then takes effect.
    delete m_gallery;
    m_gallery = createGallery(m_charactersFolder);
    m_gallery->move(x, y);
    m_gallery->show();
    m_gallery->raise();
}

QString Agent::charactersFolder() const
{
    return m_charactersFolder;
}

void Agent::setCharactersFolder(const QString &folder)
{
    m_charactersFolder = folder;
}

void Agent::setRequestLog(std::function<void(const QString &)> log)
{
    m_log = std::move(log);
}

void Agent::setInstant(bool instant)
{
    m_instant = instant;
}

bool Agent::busy() const
{
    for (const QString &id : m_characters->ids()) {
        if (m_characters->Item(id)->busy())
            return true;
    }
    return false;
}

void Agent::logRequest(const QString &line)
{
    if (m_log)
        m_log(line);
}

// Emits idle() only when no character is busy. If one of two finishes first, nothing is sent until
// the other calls here, and that one must no longer count itself as busy by then.
void Agent::characterBecameIdle()
{
    if (!busy())
        Q_EMIT idle();
}

} // namespace platform::agent
