// The object form's look-ups and pick lists, its plot numbers and the move of an object or playground.
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Beschreibung_form.h"
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"
#include "playgrounds/Flurstueck_VW.h"
#include "playgrounds/Karte.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include <QHeaderView>
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

// ---- pick lists --------------------------------------------------------------------------------------

namespace {
// The pick list, or an empty one once the database error was shown.
QStringList pickListeGemeldet(core::TDataModule01& dm, const QString& familie, int objektArt) {
    try {
        return pickListe(dm, familie, objektArt);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        // An empty result has two meanings for the callers, no entries or a failed read.
        // kategorieFuellen and fallschutzFuellen keep their present items on it, while
        // objektklasseFuellen empties its list and keeps only the text.
        return {};
    }
}
} // namespace

void TFrm_SPP_Objekte_2::kategorieFuellen() {
    const QStringList l = pickListeGemeldet(dm_, QStringLiteral("PLATZKATEGORIE"), 1);
    if (l.isEmpty() && PLATZKATEGORIE->count() > 0) return;   // no entries: the box keeps its items
    // The text is taken before the box is emptied and set again at the end, because adding items
    // to an empty box makes the first one current and would show it in place of the record's
    // category. The blocker holds back currentTextChanged meanwhile; its handler in baueHaupt
    // would otherwise query the kind label for a new playground.
    const QString text = PLATZKATEGORIE->currentText();
    const QSignalBlocker b(PLATZKATEGORIE);
    PLATZKATEGORIE->clear();
    PLATZKATEGORIE->addItems(l);
    PLATZKATEGORIE->setEditText(text);
}

void TFrm_SPP_Objekte_2::objektklasseFuellen() {
    const QStringList l = pickListeGemeldet(dm_, QStringLiteral("OBJEKTKLASSE"), 2);
    // EdKlasse is the line edit inside OBJEKTKLASSE, so clearing the box clears this text as well.
    // Index -1 then takes the current mark off the first entry, and the text is set last because
    // that step empties the edit.
    const QString text = EdKlasse->text();
    const QSignalBlocker b(OBJEKTKLASSE);
    OBJEKTKLASSE->clear();
    OBJEKTKLASSE->addItems(l);
    OBJEKTKLASSE->setCurrentIndex(-1);
    OBJEKTKLASSE->setEditText(text);
}

void TFrm_SPP_Objekte_2::fallschutzFuellen(bool aufklappen) {
    const QStringList l = pickListeGemeldet(dm_, QStringLiteral("FALLSCHUTZ"), 2);
    if (!l.isEmpty()) {
        const QString text = FALLSCHUTZ->currentText();
        const QSignalBlocker b(FALLSCHUTZ);
        FALLSCHUTZ->clear();
        FALLSCHUTZ->addItems(l);
        FALLSCHUTZ->setEditText(text);
    }
    // The popup depends on the items in the box, not on this read: when the read brought nothing,
    // the items from an earlier filling are still offered.
    if (aufklappen && FALLSCHUTZ->count() > 0) FALLSCHUTZ->showPopup();
}

void TFrm_SPP_Objekte_2::ortsteilFuellen() {
    const QString ort = EdOrt->text().trimmed();
    // The districts are looked up by town, so without one the box keeps what it has. A district
    // typed before stays as the text, also when the town's addresses don't list it.
    if (ort.isEmpty()) return;
    const QString text = CB_AdrOZusatz->currentText();
    const QSignalBlocker b(CB_AdrOZusatz);
    CB_AdrOZusatz->clear();
    CB_AdrOZusatz->addItems(adressOrtsteile(dm_, ort));
    CB_AdrOZusatz->setEditText(text);
    // felderOffen disables the box while the record is only shown; the list opens by itself only
    // when a district can be chosen.
    if (CB_AdrOZusatz->count() > 0 && CB_AdrOZusatz->isEnabled()) CB_AdrOZusatz->showPopup();
}

// ---- look-ups ----------------------------------------------------------------------------------------

void TFrm_SPP_Objekte_2::klassenWahl() {
    const Modus m = states_[kSatz].modus();
    if (m != Modus::Neu && m != Modus::Aendern) {
        MessageService::information(kNichtImErfassungsmodus);
        return;
    }
    // The preselection goes through the shared data module and must stand there before the window
    // opens. With main class A and class B the window gets A; with no main class it gets the text
    // of EdKlasse.
    dm_.paths.sPreSelect0 = !Lbl_Hauptklasse->text().isEmpty() ? Lbl_Hauptklasse->text() : EdKlasse->text();
    const core::WindowResult r = oeffne(core::WindowCall{QStringLiteral("TFrmOKlasse_Auswahl"), QStringLiteral("Objektklassen"),
                                                         {"u_klfdnr", "u_mitli"}, {0, false}});
    const int nr = r.field(QStringLiteral("ueb_KlasseLfdnr")).toInt();
    if (nr <= 0) return;
    const QString haupt = r.field(QStringLiteral("ueb_OKText")).toString();
    const QString unter = r.field(QStringLiteral("ueb_UKText")).toString();
    // Main class A with subclass B gives class B and shows A in the main class label; A without a
    // subclass gives class A and hides that label. The name takes the same text as the class, but
    // only when it is still blank, so a typed name survives the choice.
    if (EdBezeichnung->text().trimmed().isEmpty()) EdBezeichnung->setText(unter.isEmpty() ? haupt : unter);
    Lbl_Hauptklasse->setText(unter.isEmpty() ? QString() : haupt);
    Lbl_Hauptklasse->setVisible(!unter.isEmpty());
    EdKlasse->setText(unter.isEmpty() ? haupt : unter);
    lbloklasse->setText(QString::number(nr));
    if (EdBezeichnung->text().trimmed().isEmpty()) EdBezeichnung->setText(EdKlasse->text());
    // The class number is kept in a label, which reports no edits, so the record is marked as
    // changed here.
    states_[kSatz].getippt();
    EdBezeichnung->setFocus();
}

void TFrm_SPP_Objekte_2::artikelWahl() {
    const Modus m = states_[kSatz].modus();
    if (m != Modus::Neu && m != Modus::Aendern) return;
    // the page "Zusatz" takes model, article number and maker; the name and class are this page's
    const core::WindowResult r = zusatz_->artikelSuchen();
    // Puts the shared numbers back on this form's record after the search. It stands before the
    // check for an empty article number, so it also happens when nothing was picked.
    dm_.Gl_ObjLfdNr = aktNr_;
    dm_.Gl_ParentLfdNr = aktSpp_;
    const QString artNr = r.field(QStringLiteral("Erg_ArtNr")).toString();
    if (artNr.isEmpty()) return;
    const QString bez = r.field(QStringLiteral("Erg_Bezeichnung")).toString();
    // A blank name takes the article's at once and an equal one passes without a question; only a
    // different name is replaced on request. The group number and group text below are taken
    // independently of that answer, and each only when the article has one.
    if (EdBezeichnung->text().trimmed().isEmpty())
        EdBezeichnung->setText(bez);
    else if (EdBezeichnung->text() != bez &&
             MessageService::confirmDestructive(QStringLiteral("Frage zur Bezeichnung:\r\n\r\nSoll die Bezeichnung: ") + EdBezeichnung->text() +
                                     QStringLiteral("\r\ndurch >") + bez + QStringLiteral("< ersetzt werden?")))
        EdBezeichnung->setText(bez);
    if (const int gruppe = r.field(QStringLiteral("Erg_Gruppe")).toInt(); gruppe > 0) lbloklasse->setText(QString::number(gruppe));
    if (const QString t = r.field(QStringLiteral("Erg_ArtGruppe")).toString(); !t.isEmpty()) EdKlasse->setText(t);
    states_[kSatz].getippt();
}

// A double click on the deletion date takes a deletion back at once.
void TFrm_SPP_Objekte_2::entloeschen() {
    // darfWechseln stands last, so it is called only for a record that carries a deletion date,
    // outside a customer database of its own, and when the form may change to editing.
    if (!satz_ || satz_->isNull(QStringLiteral("LoeDat")) || extern_() || !states_[kSatz].erlaubt(Modus::Aendern) ||
        !darfWechseln())
        return;
    if (!MessageService::confirm(kEntloeschenFrage)) return;
    const core::WriteResult r = entloescheSatz(dm_, aktNr_);
    if (r.isFailed()) MessageService::error(r.message);
    if (!r.ok()) return;
    nachEntloeschen();
}

// ---- plot numbers ----------------------------------------------------------------------------------

// The plot numbers of the record's playground; the list shows only when there are some.
void TFrm_SPP_Objekte_2::flurnummern() {
    // The plot numbers hang on the playground, so an object shows those of aktSpp_. With no record
    // or after a failed read the model is cleared; otherwise the numbers of the playground shown
    // before would remain.
    if (aktSpp_ <= 0 || !satz_) {
        flur_->clear();
    } else if (!flur_->setQuery(FlurstueckVW(dm_).flurAbfrage(aktSpp_))) {
        MessageService::error(QStringLiteral("Fehler: <F032_121>\r\n\r\nFehler bei Lesen Flurstück-Nummern."));
        flur_->clear();
    }
    const bool da = flur_->rowCount() > 0;
    wwDBG032->setVisible(da);
    lblKeineFlurNr->setVisible(!da);
}

void TFrm_SPP_Objekte_2::flurnummernVerwalten() {
    if (!satz_) return;
    oeffne(core::WindowCall{QStringLiteral("TFrm_Flurstueck_VW"), QStringLiteral("Flurnummern-Verwaltung"),
                            {"u_pnr", "u_onr", "u_pname", "u_oname"},
                            {satz_->toInt(QStringLiteral("Gruppe")), aktNr_, platzName_,
                             satz_->toInt(QStringLiteral("ObjektArt")) < 2 ? QString() : satz_->str(QStringLiteral("ObjektBezeichnung"))}});
    // Read again whatever the window returned, since its result is not looked at here.
    flurnummern();
}

// ---- move and transfer -----------------------------------------------------------------------------

// Before a move or transfer: pending input is saved on request, then the record only shows.
bool TFrm_SPP_Objekte_2::vorUmzug() {
    if (!seitenGesichert()) return false;
    // "Nein" leads on to the discard below, "Ja" to the save, and a save that did not succeed
    // stops the move with the input still in the form.
    if (states_.geaendert() &&
        MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nSie haben Änderungen durchgeführt!\r\n"
                                               "Sollen diese gespeichert werden?")) &&
        !speichern())
        return false;
    if (offenFuerEingabe()) abbrechenOhneFrage();
    // Discarding shows the list's row again and can leave the form without a record. The callers
    // therefore read satz_ only after this function returned true, which is why umzug tests the
    // kind second.
    return satz_.has_value();
}

void TFrm_SPP_Objekte_2::umzug() {
    if (!vorUmzug() || satz_->toInt(QStringLiteral("ObjektArt")) < 2) return;
    const db::Row r = *satz_;
    const core::WindowResult e = oeffne(core::WindowCall{
        QStringLiteral("TFrm_SPP_ObjektUmzug"), QStringLiteral("Objekt-Umzug"),
        {"u_name010", "u_name012", "u_name017", "u_ObjBez", "u_LfdNrObj", "u_olfdnrObj", "u_LfdNrPlatz", "u_olfdnrplatz"},
        {QStringLiteral("VAKO010"), QStringLiteral("VAKO020"), QStringLiteral("VAKO017"), r.str(QStringLiteral("ObjektBezeichnung")),
         aktNr_, r.toInt(QStringLiteral("OLfdNr")), aktSpp_, r.toInt(QStringLiteral("oGruppe"))}});
    // The window never opened, so there is neither a move to report as broken off nor a list to
    // read again.
    if (e.code == core::WindowResult::NotStarted) return;
    // the window hands back a picked target also when it was left without moving
    if (!e.accepted() || e.field(QStringLiteral("Erg_LfdNr")).toInt() == 0)
        MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nDer Umzug wurde von Ihnen abgebrochen,\r\n"
                                               "es wurden keine Änderungen vorgenommen!"));
    // the old playground's list, on the playground's own record
    titelSetzen();
    listeLesen(aktSpp_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::platzUmzug() {
    if (!vorUmzug()) return;
    const core::WindowResult e = oeffne(core::WindowCall{QStringLiteral("TFrm_SPP_PlatzUmzug"), QStringLiteral("Platz-Umzug"),
                                                         {"u_LfdNrPlatz"}, {satz_->toInt(QStringLiteral("Gruppe"))}});
    if (e.code == core::WindowResult::NotStarted) return;
    if (!e.accepted() || e.field(QStringLiteral("erg_MandNr")).toInt() == 0)
        MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nDer Umzug wurde ABGEBROCHEN,\r\nes wurden KEINE Änderungen vorgenommen!"));
    // Set before the title and the list are built from it: after this window the form lists
    // playgrounds, whether the move was made or broken off.
    auswahl_.nurPlaetze = true;
    titelSetzen();
    listeLesen();
    befehleSetzen();
}

} // namespace playgrounds
