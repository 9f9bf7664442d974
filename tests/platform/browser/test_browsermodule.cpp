// A process of its own: whether the web engine is loaded at all is the point, so no other test
// may have shown a page first.
#include "platform/browser/embeddedwb.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <dlfcn.h>

using platform::browser::EmbeddedWB;

namespace {

bool engineLoaded()
{
    void *handle = ::dlopen("libQt6WebEngineCore.so.6", RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

TEST(BrowserModule, TheEngineComesInWithTheFirstPageAndTakesTheOptionsSetBefore)
{
    ASSERT_FALSE(engineLoaded());
    EmbeddedWB wb;
    wb.resize(200, 100);
    wb.show();
    wb.setRunScripts(false);
    wb.setContextMenuEnabled(false);
    // Everything a browser without a document answers, it answers without the engine.
    QString text = QStringLiteral("sin llamar");
    wb.bodyText([&](const QString &t) { text = t; });
    EXPECT_EQ(text, QString());
    bool copied = false;
    wb.CopySelection([&] { copied = true; });
    EXPECT_TRUE(copied);
    bool selected = false;
    wb.selectAll([&] { selected = true; });
    EXPECT_TRUE(selected);
    EXPECT_THROW(wb.GoBack(), platform::Error);
    EXPECT_THROW(wb.GoForward(), platform::Error);
    wb.Refresh();
    wb.Stop();
    wb.Navigate(QStringLiteral("  "));
    EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_UNINITIALIZED);
    EXPECT_TRUE(wb.LocationURL().isEmpty());
    EXPECT_EQ(EmbeddedWB::pendingWork(), 0);
    EXPECT_EQ(EmbeddedWB::loadsAsked(), 0);
    EXPECT_TRUE(EmbeddedWB::waitIdle(0));
    EXPECT_FALSE(engineLoaded());

    QSignalSpy begun(&wb, &EmbeddedWB::DownloadBegin);
    QSignalSpy complete(&wb, &EmbeddedWB::DocumentComplete);
    wb.LoadFromStrings({"<html><body><p id=p>sin script</p>",
                        "<script>document.getElementById('p').textContent='con script'</script></body></html>"});
    EXPECT_TRUE(engineLoaded());
    EXPECT_EQ(EmbeddedWB::loadsAsked(), 2); // the blank page, then the lines
    ASSERT_TRUE(EmbeddedWB::waitIdle(30000));
    EXPECT_EQ(complete.count(), 2);
    EXPECT_EQ(begun.count(), 2);
    EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_COMPLETE);
    // The option set before the engine existed holds in it.
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("sin script"));
    ASSERT_NE(wb.view(), nullptr);
    EXPECT_TRUE(wb.view()->isVisible());
    EXPECT_EQ(wb.view()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(EmbeddedWB::pendingWork(), 0);
}

} // namespace
