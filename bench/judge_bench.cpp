// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// How the cost of judging a guess grows with the history: one game of 32767 tries
// through the real main window (offscreen), the first 1000 guesses timed against
// the last 1000.
#include "app/mainwindow.h"
#include "game/random.h"
#include "lang/langtext.h"

#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <cstdio>

namespace {

// The secret is the highest number of the top level, so every guess is too small.
class HighestSecret final : public quarlo::RandomSource {
public:
    void reseed() override {}
    double next() override { return 0.999999999; }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quarlo::MainWindow window(quarlo::AppContext::forThisProgram(), std::make_unique<HighestSecret>());
    // Every judged line looks its texts up in the shipped French file, as in play.
    quarlo::LanguageFile = quarlo::languageFilePath(QStringLiteral(QUARLO_PROGRAM_DIR),
                                                    quarlo::kDefaultLanguage);
    window.langues();
    window.settings().Level = 100001;
    auto* entry = window.findChild<QLineEdit*>(QStringLiteral("Text2"));

    using Clock = std::chrono::steady_clock;
    constexpr int kTries = 32767;
    constexpr int kWindow = 1000;
    double firstMs = 0;
    double lastMs = 0;
    for (int i = 1; i <= kTries; ++i) {
        entry->setText(QString::number(i));
        const auto start = Clock::now();
        window.Command1_Click();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (i <= kWindow)
            firstMs += ms;
        else if (i > kTries - kWindow)
            lastMs += ms;
    }
    std::printf("judging guesses through the main window (offscreen), %d tries in one game\n", kTries);
    std::printf("  guesses 1-%d:           %8.3f ms total, %7.1f us each\n", kWindow, firstMs,
                firstMs * 1000 / kWindow);
    std::printf("  guesses %d-%d:   %8.3f ms total, %7.1f us each\n", kTries - kWindow + 1, kTries,
                lastMs, lastMs * 1000 / kWindow);
    std::printf("  ratio last/first: %.2f\n", lastMs / firstMs);
    std::printf("  history length: %lld characters\n", static_cast<long long>(window.historyText().size()));
    return 0;
}
