#pragma once
#include "core/DataModule.h"
#include "core/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTimer>
#include <functional>

namespace testsupport {

// Lets posted layout requests and events run, so that a window shows its final geometry.
inline void lassLaufen() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Opens the window of `aufruf` through the registry and hands each modal window that comes up to
// `ansehen` (with the class name; a window without an object name gets that name), then closes it. What
// it opens meanwhile (a picker, a question) is closed unseen. False when no window came up.
inline bool siehFenster(core::TDataModule01& dm, const core::WindowCall& aufruf,
                        const std::function<void(QWidget&, const QString&)>& ansehen) {
    QSet<QWidget*> gesehen;
    bool gezeigt = false;
    QWidget* jetzt = nullptr;
    QTimer wache, raeumer;
    QObject::connect(&raeumer, &QTimer::timeout, [&] {
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        QWidget* m = QApplication::activeModalWidget();
        if (!jetzt || !m || m == jetzt) return;
        if (auto* d = qobject_cast<QDialog*>(m)) d->QDialog::done(QDialog::Rejected);
        else m->close();
    });
    raeumer.start(20);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || gesehen.contains(m)) return;
        gesehen.insert(m);
        gezeigt = true;
        jetzt = m;
        lassLaufen();
        if (m->objectName().isEmpty()) m->setObjectName(aufruf.className);
        ansehen(*m, aufruf.className);
        if (auto* d = qobject_cast<QDialog*>(m)) d->QDialog::done(QDialog::Rejected);
        else m->close();
        jetzt = nullptr;
    });
    wache.start(20);
    core::WindowRegistry::open(nullptr, dm, aufruf);
    return gezeigt;
}

// Every registered window (the map windows aside) opened without arguments, as siehFenster does.
// Returns the classes that showed no window.
inline QStringList jedesFenster(core::TDataModule01& dm, const std::function<void(QWidget&, const QString&)>& ansehen) {
    QStringList nichtGezeigt;
    for (const QString& klasse : core::WindowRegistry::names()) {
        if (klasse.startsWith(QLatin1String("TFrmOSM")) || klasse.startsWith(QLatin1String("TFrmGoogle"))) continue;
        if (!siehFenster(dm, core::WindowCall{klasse, {}, {}, {}}, ansehen)) nichtGezeigt << klasse;
    }
    return nichtGezeigt;
}

} // namespace testsupport
