// The staff form's web account, trades list and client access list.
#include "contacts/Vako_PersonalWeb.h"
#include "contacts/Vako_Personal_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace contacts {

using platform::MessageService;

namespace {
// Replaces the whole content; each item appends itself to the list given as its parent, which then
// owns it. Ticking an item already in the list emits itemChanged, so the callers raise laden_
// around this.
void fuelle(QListWidget* liste, const QStringList& eintraege) {
    liste->clear();
    for (const QString& e : eintraege) {
        auto* item = new QListWidgetItem(e, liste);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void hinzu(QListWidget* liste, const QString& eintrag) {
    auto* item = new QListWidgetItem(eintrag, liste);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

// Runs in row order like angehakt below, so position i in both results means the same entry; the
// write functions take the two as a pair.
QStringList eintraege(const QListWidget* liste) {
    QStringList out;
    for (int i = 0; i < liste->count(); ++i) out << liste->item(i)->text();
    return out;
}

QList<bool> angehakt(const QListWidget* liste) {
    QList<bool> out;
    for (int i = 0; i < liste->count(); ++i) out << (liste->item(i)->checkState() == Qt::Checked);
    return out;
}

void alleAbhaken(QListWidget* liste, Qt::CheckState s) {
    for (int i = 0; i < liste->count(); ++i) liste->item(i)->setCheckState(s);
}
} // namespace

// Without a stored staff member (lfdNr_ 0) nothing is queried: a default WebKonto puts "keine" in
// both labels and disables the web panel.
void TFrm_Personal::leseWebUndMandanten() {
    laden_ = true;
    const WebKonto k = lfdNr_ > 0 ? Gewerke_Vw(dm_, lfdNr_) : WebKonto{};
    laden_ = false;
    if (!k.fehler.isEmpty()) MessageService::error(k.fehler);
    webId1_ = k.webId1;
    webId2_ = k.webId2;
    lblWebId1->setText(k.webId1);
    lblWebId2->setText(k.webId2);
    PWeb->setEnabled(k.vorhanden);
    // Trades changed but not yet written stay on screen; refilling from the database here would
    // lose them.
    if (k.vorhanden && !gewerkeGeaendert_) {
        laden_ = true;
        CBAlleGewerke->setChecked(k.alleGewerke);
        CBKeineGewerke->setChecked(false);
        fuelle(CLGewerke, k.gewerke);
        laden_ = false;
    }
    if (dm_.GlMandSys == 1 && !mandantenGeaendert_) zeigeMandanten();
}

// With entries in the list it asks before removing them. After a "no" they stay, but the change
// flag is already set.
void TFrm_Personal::alleGewerkeGeklickt() {
    gewerkeGeaendert_ = true;
    if (CLGewerke->count() > 0 && MessageService::confirmDestructive(frageAlleGewerke(CLGewerke->count()))) CLGewerke->clear();
}

// Unlike alleGewerkeGeklickt this keeps the entries and only takes their ticks away, so single
// trades can be ticked again.
void TFrm_Personal::keineGewerkeGeklickt() {
    gewerkeGeaendert_ = true;
    if (CLGewerke->count() > 0 && MessageService::confirmDestructive(frageKeineGewerke(CLGewerke->count())))
        alleAbhaken(CLGewerke, Qt::Unchecked);
}

void TFrm_Personal::gewerkHinzufuegen() {
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('U'), QLatin1Char('A'), true, QString());
    if (e.Erg_LfdNr < 1) return;
    // Contact 7 with the names "Muster" and "Maler" becomes "007: Muster, Maler"; the number is
    // later read back from that text.
    hinzu(CLGewerke, listenEintrag(e.Erg_LfdNr, e.Erg_SName + QStringLiteral(", ") + e.Erg_branche));
    gewerkeGeaendert_ = true;
}

// Returns true only after a successful write. On failure gewerkeGeaendert_ stays set, so the next
// tab change or save tries again.
bool TFrm_Personal::schreibeGewerke() {
    if (lfdNr_ <= 0) return false;
    const GewerkeAuswahl a{CBAlleGewerke->isChecked(), CBKeineGewerke->isChecked(), eintraege(CLGewerke), angehakt(CLGewerke)};
    const WebSchreibErgebnis e = Schreib_UserDB(dm_, lfdNr_, a);
    if (!e.ok()) {
        MessageService::error(e.message);
        return false;
    }
    gewerkeGeaendert_ = false;
    if (e.listeLeeren) CLGewerke->clear();
    return true;
}

void TFrm_Personal::zeigeMandanten() {
    BtnMandSpeichern->setEnabled(false);
    const MandantenListe l = lfdNr_ > 0 ? Mandanten_Vw(dm_, lfdNr_) : MandantenListe{};
    if (!l.fehler.isEmpty()) MessageService::error(l.fehler);
    laden_ = true;
    fuelle(CLMandanten, l.eintraege);
    // No entry means access to all clients, so the two boxes follow from the list being empty or
    // not.
    CBAlleMandanten->setChecked(l.eintraege.isEmpty());
    CBBestimmteMandanten->setChecked(!l.eintraege.isEmpty());
    laden_ = false;
}

void TFrm_Personal::mandantenGeaendert() {
    mandantenGeaendert_ = true;
    BtnMandSpeichern->setEnabled(lfdNr_ > 0);
}

void TFrm_Personal::alleMandantenGeklickt() {
    mandantenGeaendert();
    CBBestimmteMandanten->setChecked(false);
    // The entries are only unticked, and under laden_, because the change was already noted by the
    // call above.
    if (CLMandanten->count() > 0 && MessageService::confirmDestructive(frageAlleMandanten(CLMandanten->count()))) {
        laden_ = true;
        alleAbhaken(CLMandanten, Qt::Unchecked);
        laden_ = false;
    }
}

void TFrm_Personal::bestimmteMandantenGeklickt() {
    CBAlleMandanten->setChecked(false);
    BtnMandSpeichern->setEnabled(lfdNr_ > 0);
}

void TFrm_Personal::mandantHinzufuegen() {
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('A'), true, QString());
    if (e.Erg_LfdNr < 1) return;
    laden_ = true;
    hinzu(CLMandanten, listenEintrag(e.Erg_LfdNr, e.Erg_Name1 + QStringLiteral(", ") + e.Erg_name2));
    laden_ = false;
    // schreibeMandanten passes the state of this box as "alle", which stores no row at all; left
    // ticked, the client just added would not be stored.
    if (CBAlleMandanten->isChecked()) {
        CBAlleMandanten->setChecked(false);
        CBBestimmteMandanten->setChecked(true);
    }
    mandantenGeaendert();
}

bool TFrm_Personal::schreibeMandanten() {
    if (lfdNr_ <= 0) return false;
    const MandantenAuswahl a{CBAlleMandanten->isChecked(), eintraege(CLMandanten), angehakt(CLMandanten), webId1_, webId2_};
    const WebSchreibErgebnis e = Schreib_VAKO027(dm_, lfdNr_, a);
    if (!e.ok()) {
        MessageService::error(e.message);
        return false;
    }
    laden_ = true;
    // After "ALLE" was written the entries stay visible without ticks, where schreibeGewerke
    // empties its list.
    if (e.listeLeeren) alleAbhaken(CLMandanten, Qt::Unchecked);
    laden_ = false;
    mandantenGeaendert_ = false;
    BtnMandSpeichern->setEnabled(false);
    return true;
}

// A tab change writes what was changed on the two lists; a failure keeps the flag for the next try.
void TFrm_Personal::schreibeGeaenderteListen() {
    // The results are not evaluated: a failed trades write does not keep the client list from
    // being written.
    if (gewerkeGeaendert_) schreibeGewerke();
    if (mandantenGeaendert_ && dm_.GlMandSys == 1) schreibeMandanten();
}

} // namespace contacts
