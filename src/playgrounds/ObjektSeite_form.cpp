/*
 * Shared parts for pages that edit rows of their own: a navigator with an added delete button, a
 * head row with a status panel, and helpers that read a row or move the selection. baueNavigator
 * fills nav_ with buttons that call the page's virtual commands, and setzeGrundBefehle then
 * enables three of them from state_. The navigator therefore has to be built before
 * setzeGrundBefehle runs, which dereferences its buttons.
 */
#include "playgrounds/ObjektSeite_form.h"

#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Lesefehler.h"
#include "db/Connection.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QHBoxLayout>
#include <QPushButton>

namespace playgrounds {

void setzeText(QComboBox* box, const QString& text) {
    // Dropping the index also empties the edit text, so it has to come before the new text is set;
    // the other way round the box would end up blank.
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
    // The function is copied into the lambda because `a` need not live until the click:
    // baueNavigator passes a local.
    QObject::connect(loeschen, &QPushButton::clicked, ctx, [f = a.loeschen] { f(); });
    auto* leiste = static_cast<QHBoxLayout*>(nav.leiste->layout());
    // Inserting at the cancel button's position pushes that button to the right, so delete lands
    // directly before it.
    leiste->insertWidget(leiste->indexOf(nav.abbruch), loeschen);
    return nav;
}

void ZeilenSeite::baueNavigator(const QString& name, const QString& praefix, QPushButton*& loeschKnopf,
                                const QString& abbruch) {
    SeitenAktionen a;
    // Capturing `this` leaves the choice of override to the click, so the derived page's command
    // runs.
    a.anlegen = [this] { anlegen(); };
    a.aendern = [this] { aendern(); };
    a.speichern = [this] { speichern(); };
    a.loeschen = [this] { loeschen(); };
    a.abbruch = [this] { abbrechen(); };
    nav_ = baueSeitenNavigator(this, name, praefix, a, loeschKnopf, abbruch);
}

void ZeilenSeite::setzeGrundBefehle(bool schreibt, bool zeilen) {
    const core::Modus m = state_.modus();
    // NEU needs no existing row, while Ändern also asks for `zeilen`: an empty list in Info mode
    // can offer NEU alone. Abbruch ignores `schreibt`, so an edit that has begun can still be
    // left.
    nav_.anlegen->setEnabled(schreibt && m == core::Modus::Info && state_.erlaubt(core::Modus::Neu));
    nav_.aendern->setEnabled(schreibt && m == core::Modus::Info && zeilen && state_.erlaubt(core::Modus::Aendern));
    nav_.abbruch->setEnabled(state_.bearbeitet());
}

QHBoxLayout* seitenKopf(const core::Navigator& nav, QLabel*& status, const QString& statusName, int breite) {
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(nav.leiste, 1);
    status = core::label({}, statusName);
    status->setMinimumWidth(breite);
    status->setAlignment(Qt::AlignCenter);
    kopf->addWidget(status);
    return kopf;
}

bool liesZumAendern(core::TDataModule01& dm, const QString& tabelle, int lfdNr, const QString& name, const QString& lesefehler,
                    core::GelesenerSatz& gelesen) {
    try {
        // A throw skips the assignment, so `gelesen` keeps its earlier content on failure. A row
        // that is gone is no failure: the result is empty and the function returns true.
        gelesen = gelesenerEintrag(dm, tabelle, lfdNr, name);
        return true;
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, lesefehler);
        return false;
    }
}

std::optional<db::Row> aktuelleZeile(const QTableView* view, const core::GridModel* modell) {
    const int zeile = view->currentIndex().row();
    // Without a current row the index gives -1. The view's row number is used on the model as it
    // stands, so both must count rows alike.
    if (zeile < 0 || zeile >= modell->rowCount()) return std::nullopt;
    return modell->row(zeile);
}

void stelleAuf(QTableView* view, const core::GridModel* modell, const QString& spalte, int wert, bool amEnde) {
    const int n = modell->rowCount();
    int zeile = amEnde ? n - 1 : (n > 0 ? 0 : -1);
    // The search does not stop at a hit, so the last match wins: with `wert` 7 in rows 0 and 2 of
    // three, row 2 is chosen. An empty model leaves `zeile` at -1 and the view untouched.
    for (int i = 0; wert > 0 && i < n; ++i)
        if (modell->row(i).toInt(spalte) == wert) zeile = i;
    if (zeile >= 0) view->setCurrentIndex(modell->index(zeile, 0));
}

core::DatumFeld* datumsFeld(const char* name) {
    auto* d = new core::DatumFeld(QLatin1String(name));
    d->setPflicht(true);
    return d;
}

} // namespace playgrounds
