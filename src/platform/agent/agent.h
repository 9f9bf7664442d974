#pragma once

#include "platform/agent/characterfile.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace platform::agent {

class Agent;
class Character;

// What the user asked for through a command: its name (empty when nothing matched), how sure
// the recognizer is, and the words heard (empty when it was chosen from the menu).
struct UserInput
{
    QString Name;
    int Confidence = 0;
    QString Voice;
};

// The commands of a character: its right-click menu and, later, what it listens for.
class CommandCollection
{
public:
    struct Command
    {
        QString Name, Caption, Voice;
        bool Enabled = true;
        bool Visible = true;
    };

    void RemoveAll();
    void Add(const QString &Name, const QString &Caption, const QString &Voice, bool Enabled, bool Visible);
    int Count() const { return int(m_items.size()); }
    const QList<Command> &items() const { return m_items; }
    // Called after every change, so that the character listens for what the list holds now.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    QList<Command> m_items;
    std::function<void()> m_changed;
};

// The characters the control has loaded, by their id.
class CharacterCollection
{
public:
    explicit CharacterCollection(Agent &agent);
    ~CharacterCollection();

    // LoadKey is the full path of the character's ".acs" file; a missing, damaged or foreign
    // file, or an id already in use, throws platform::Error.
    void Load(const QString &CharacterID, const QString &LoadKey);
    Character *Item(const QString &CharacterID) const;
    void Unload(const QString &CharacterID);
    QStringList ids() const;

private:
    Agent &m_agent;
    std::map<QString, std::unique_ptr<Character>> m_characters;
};

// The form component that shows and animates the characters and speaks (Agent1). Every request
// of a character returns at once and runs later, in the order made.
class Agent : public QObject
{
    Q_OBJECT
public:
    explicit Agent(QObject *parent = nullptr);
    ~Agent() override;

    CharacterCollection &Characters() { return *m_characters; }

    // The audio settings window: output device and volume, kept by the control.
    void setPropertySheetVisible(bool visible);
    bool propertySheetVisible() const;
    QString outputDevice() const;
    void setOutputDevice(const QString &name);
    int volume() const;
    void setVolume(int volume);

    // The gallery of the characters installed in the characters folder, at a screen point.
    void ShowDefaultCharacterProperties(int x, int y);
    QString charactersFolder() const;
    void setCharactersFolder(const QString &folder);
    QDialog *propertySheet() const { return m_sheet; }
    QDialog *gallery() const { return m_gallery; }

    // For the scenario driver and tests: every request made is reported as a line such as
    // Speak("Hola") or Show(0); in instant mode nothing is heard and each request ends on the
    // next pass of the event loop.
    void setRequestLog(std::function<void(const QString &)> log);
    void setInstant(bool instant);
    bool instant() const { return m_instant; }
    // Whether some character still has requests queued or running.
    bool busy() const;

    // Used by the characters.
    void logRequest(const QString &line);
    bool logging() const { return bool(m_log); }
    void characterBecameIdle();

Q_SIGNALS:
    void Click(const QString &characterId, int button, int shift, int x, int y);
    void DblClick(const QString &characterId, int button, int shift, int x, int y);
    void DragComplete(const QString &characterId, int button, int shift, int x, int y);
    void Command(const platform::agent::UserInput &input);
    // Every character has run all its requests.
    void idle();

private:
    std::unique_ptr<CharacterCollection> m_characters;
    std::function<void(const QString &)> m_log;
    bool m_instant = false;
    QString m_charactersFolder;
    QPointer<QDialog> m_sheet;
    QPointer<QDialog> m_gallery;
};

} // namespace platform::agent

Q_DECLARE_METATYPE(platform::agent::UserInput)
