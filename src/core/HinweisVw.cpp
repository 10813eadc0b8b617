/*
 * Holds the state behind a dialog that edits one object's hint, without touching a widget. The
 * constructor loads the stored hint and weighs it against a proposed text; later edits all pass
 * through memo1Geaendert, which marks the hint changed and enables both buttons. Saving and
 * deleting write to the database and reset those marks only when the write succeeded.
 */
#include "core/HinweisVw.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

namespace core {

using platform::MessageService;

HinweisVw::HinweisVw(TDataModule01& dm, int u_objnr, const QString& u_text) : dm_(dm), objnr_(u_objnr) {
    QString gespeichert;
    const bool hat = SQL_ObjektHinweis(dm_, objnr_, gespeichert) > 0;
    if (!u_text.isEmpty() && hat) {
        memo1Geaendert(gespeichert);
        memo2_ = u_text;
        uebernahme_ = true;
        loeschen_ = true;
        vorhanden_ = true;
        geaendert_ = false;   // what the window opens with is no change of the user's
        return;
    }
    if (!u_text.isEmpty()) {
        memo1Geaendert(u_text);
    } else if (hat) {
        memo1Geaendert(gespeichert);
        // Set explicitly because a stored but empty hint equals the initial memo1_, and
        // memo1Geaendert then returns before it enables anything.
        loeschen_ = true;
        vorhanden_ = true;
    }
    memo2_.clear();
    uebernahme_ = false;
    geaendert_ = false;
}

QString HinweisVw::frageSpeichern() {
    return QStringLiteral(
        "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");
}

QString HinweisVw::frageLoeschen() {
    return QStringLiteral("Frage:\r\n\r\nSoll der Hinweis für die Prüfung GELÖSCHT werden?");
}

// Compares with the last text, not the stored one: a letter typed and removed again still counts
// as a change.
void HinweisVw::memo1Geaendert(const QString& text) {
    if (text == memo1_) return;
    memo1_ = text;
    geaendert_ = true;
    buttons(true);
}

void HinweisVw::eintragen() {
    memo1Geaendert(memo2_);
    memo2_.clear();
}

// "A" with the proposal "B" becomes "A", CR LF, "B".
void HinweisVw::hinzufuegen() {
    memo1Geaendert(memo1_ + QStringLiteral("\r\n") + memo2_);
    memo2_.clear();
}

// An empty hint that was not stored at opening, or was not edited by key, writes nothing and still
// counts as saved. After a failed write the buttons and the change mark stay as they were, so
// another attempt is possible.
bool HinweisVw::speichern() {
    bool ok = true;
    if (!memo1_.isEmpty())
        ok = SQL_WriteObjektHinweis(dm_, objnr_, memo1_);
    else if (vorhanden_ && editiert_)
        ok = SQL_WriteObjektHinweis(dm_, objnr_, QString());
    if (!ok) return false;
    buttons(false);
    geaendert_ = false;
    return true;
}

bool HinweisVw::loeschen() {
    if (!MessageService::confirmDestructive(frageLoeschen())) return false;
    try {
        db::Transaction tx(dm_.db());
        KKEintrag e;
        e.u_sa = QStringLiteral("XXX");
        e.u_text = QStringLiteral("Hinweis zu Objekt gelöscht");
        e.u001 = dm_.GlLfdNr001;
        e.u005 = dm_.GlLfdNr005;
        e.u010 = objnr_;
        // The journal entry comes first: if it fails, the hint is not deleted and the transaction
        // is left without a commit.
        if (!Schreib_KKEintrag(dm_, e)) return false;   // its box was shown
        if (vorhanden_) SQL_DeleteObjektHinweis(dm_, objnr_);
        tx.commit();
    } catch (const db::DbError&) {
        MessageService::error(kHinweisFehler);
        return false;
    }
    memo1_.clear();
    buttons(false);
    geaendert_ = false;
    return true;
}

} // namespace core
