// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// Built without the self-updater (for distribution packages): no update items and no
// check at start, whatever the settings say.
#include "app/mainwindow.h"
#include "lang/langtext.h"
#include "persist/settings.h"
#include "support/configfolder.h"
#include "support/fixtures.h"
#include "support/httpserver.h"
#include "support/scriptedmodal.h"

#include <QAction>

#include <gtest/gtest.h>

namespace quarlo {
namespace {

TEST(WithoutSelfUpdate, NoUpdateItemsAndNoCheckAtStart)
{
    test::ProgramFolder folder;
    test::ConfigFolder config;
    test::ScriptedModal modal;
    test::HttpServer server;
    folder.useLanguage(kDefaultLanguage, "[Vexa - Quarlo - Main]\r\nUpdate=&Update\r\n");
    // Every trigger for a check is present: Update.cfg names a page on the local server, that page
    // offers ver=99.0, and the settings turn the check at start on.
    test::writeFile(folder.file(QStringLiteral("Update.cfg")),
                    "url=" + server.url(QStringLiteral("/latest.txt")).toLatin1()
                        + "\r\nfile=version.txt\r\n");
    server.on("/latest.txt", test::HttpReply::ok("ver=99.0\r\n"));
    test::writeFile(config.settingsFile(), settingsText({QStringLiteral("Francais"), 11, true}));

    MainWindow window;
    EXPECT_TRUE(window.main_Load());
    // No request reaches the server and no box shows, so no check ran.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(modal.boxes.isEmpty());
    // Both update items exist but stay hidden.
    for (const char* name : {"Maj", "UpdateAtStart"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(window.findChild<QAction*>(QString::fromLatin1(name))->isVisible());
    }
}

}  // namespace
}  // namespace quarlo
