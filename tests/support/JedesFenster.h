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

// Opens every registered window (the map windows aside) through the registry without arguments and
// hands each modal window that comes up to `ansehen` (with the registered class name; a window without
// an object name gets that name), then closes it. What it opens meanwhile (a picker, a question) is
// closed unseen. Returns the classes that showed no window.
inline QStringList jedesFenster(core::TDataModule01& dm, const std::function<void(QWidget&, const QString&)>& ansehen) {
    QStringList nichtGezeigt;
    for (const QString& klasse : core::WindowRegistry::names()) {
        if (klasse.startsWith(QLatin1String("TFrmOSM")) || klasse.startsWith(QLatin1String("TFrmGoogle"))) continue;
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
            if (m->objectName().isEmpty()) m->setObjectName(klasse);
            ansehen(*m, klasse);
            if (auto* d = qobject_cast<QDialog*>(m)) d->QDialog::done(QDialog::Rejected);
            else m->close();
            jetzt = nullptr;
        });
        wache.start(20);
        core::WindowRegistry::open(nullptr, dm, core::WindowCall{klasse, {}, {}, {}});
        wache.stop();
        raeumer.stop();
        if (!gezeigt) nichtGezeigt << klasse;
    }
    return nichtGezeigt;
}

} // namespace testsupport
