#include "playgrounds/ObjektSeite_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace playgrounds {

void setzeText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

core::Navigator baueSeitenNavigator(QObject* ctx, const QString& name, const QString& praefix, const SeitenAktionen& a,
                                    QPushButton*& loeschen, const QString& abbruch) {
    core::NavAktionen n;
    n.schliessen = n.suchen = [] {};
    n.anlegen = a.anlegen;
    n.aendern = a.aendern;
    n.speichern = a.speichern;
    n.abbruch = a.abbruch;
    n.bewegen = [](core::Richtung) {};
    core::Navigator nav = core::baueNavigator(ctx, name, n);
    const std::pair<QPushButton*, QString> namen[] = {
        {nav.anlegen, QStringLiteral("_Neu")},        {nav.aendern, QStringLiteral("_Aend")},
        {nav.speichern, QStringLiteral("_Post")},     {nav.abbruch, abbruch},
        {nav.schliessen, QStringLiteral("_Ende")},    {nav.suchen, QStringLiteral("_Suchen")},
        {nav.erster, QStringLiteral("_Erster")},      {nav.zurueck, QStringLiteral("_Zurueck")},
        {nav.vor, QStringLiteral("_Vor")},            {nav.letzter, QStringLiteral("_Letzter")}};
    for (const auto& [b, endung] : namen) b->setObjectName(praefix + endung);
    for (QPushButton* b : {nav.schliessen, nav.suchen, nav.erster, nav.zurueck, nav.vor, nav.letzter}) b->hide();
    nav.anlegen->setText(QStringLiteral("NEU"));
    loeschen = core::knopf(praefix + QStringLiteral("_Del"), QStringLiteral("Löschen"));
    QObject::connect(loeschen, &QPushButton::clicked, ctx, [f = a.loeschen] { f(); });
    auto* leiste = static_cast<QHBoxLayout*>(nav.leiste->layout());
    leiste->insertWidget(leiste->indexOf(nav.abbruch), loeschen);
    return nav;
}

} // namespace playgrounds
