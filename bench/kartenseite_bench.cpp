// The list map with many places: time from opening the window to the markers drawn (the page loaded, the
// library and every marker handed over, the map standing), for 1,000 to 20,000 playgrounds with positions.
// Needs no bench data; runs on Qt's offscreen platform or under a display.
#include "core/DataModule.h"
#include "playgrounds/karte/Karte_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <optional>

using playgrounds::KartenMarker;

namespace {

QList<KartenMarker> orte(int n) {
    QList<KartenMarker> l;
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("Spielplatz %1 an der langen Straße").arg(i), QString::number(47.5 + (i % 400) * 0.01, 'f', 5),
                  QString::number(7.0 + (i / 400) * 0.1, 'f', 5), QStringLiteral("Standort %1").arg(i), 1});
    return l;
}

// Milliseconds until the window reports its map standing, or -1 when it does not.
qint64 bisGezeichnet(playgrounds::TFrmOSMMaps& f, const QList<KartenMarker>& l) {
    QEventLoop warten;
    std::optional<bool> bereit;
    const auto c = QObject::connect(&f, &playgrounds::KartenFenster::seiteBereit, &warten, [&](bool ok) {
        bereit = ok;
        warten.quit();
    });
    QTimer::singleShot(300000, &warten, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    f.zeigeOrte(l);
    warten.exec();
    QObject::disconnect(c);
    return bereit.value_or(false) ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    core::TDataModule01 dm;
    playgrounds::TFrmOSMMaps f(dm, QStringLiteral("Nord"), QString(), QStringLiteral("48.1"), QStringLiteral("11.5"),
                               QStringLiteral("12"), true);
    f.show();
    bisGezeichnet(f, orte(1));   // the web engine's own start-up is not the page's time
    std::printf("%-28s %10s %10s %10s\n", "places", "run 1", "run 2", "run 3");
    for (int n : {1000, 4500, 20000}) {
        const QList<KartenMarker> l = orte(n);
        std::printf("%-28d", n);
        for (int i = 0; i < 3; ++i) std::printf(" %7lld ms", static_cast<long long>(bisGezeichnet(f, l)));
        std::printf("\n");
    }
    return 0;
}
