#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// One assistant per program folder: two over the same files would each rewrite the task file
// with its own table and lose the other's changes. The first start holds a lock named after the
// folder and answers later starts, which only ask it to bring its window forward and end.
class AssistantInstance : public QObject
{
    Q_OBJECT
public:
    explicit AssistantInstance(const QString &programFolder, QObject *parent = nullptr);
    ~AssistantInstance() override;

    // True when no other assistant runs for this folder; this one then holds the lock.
    bool first();
    // From a later start: asks the running assistant to bring its window forward. False when it
    // could not be reached in time.
    bool askToShow();
    // From the first start, once its window exists: every later start's request runs `show`.
    void answer(std::function<void()> show);

    // The place of the lock and of the running assistant's socket, from the user's runtime folder.
    QString lockPath() const { return m_base + QStringLiteral(".lock"); }
    QString socketPath() const { return m_base + QStringLiteral(".socket"); }

private:
    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
