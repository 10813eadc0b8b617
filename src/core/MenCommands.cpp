/*
 * Runs main-menu commands that are described as data: builders fill a table of MenuCommand
 * entries, findCommand picks one by its caption, and runMenuCommand judges the caller, walks the
 * steps, opens the window and refreshes the customer panel. The steps share their state through
 * TDataModule01 (active customer, object numbers, path strings), so their order within an entry
 * matters. The calling window is reached through MenuHost, which lets both main windows use the
 * same runner.
 */
#include "core/MenCommands.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCoreApplication>

namespace core {

using platform::MessageService;

// Has to equal the target's caption letter for letter, the & included, because findCommand
// compares whole ids.
const QString kDivertTarget = QStringLiteral("&Kunden-Bearbeitung");

// The inspection kind becomes a single blank, not an empty string, and the date becomes today. The
// active customer is not touched, so Kunden_Zuordnung clears it separately.
void resetForAssignment(TDataModule01& dm) {
    dm.Gl_ObjLfdNr = 0;
    dm.Gl_ParentLfdNr = 0;
    dm.GlAktPrfArt = QStringLiteral(" ");
    dm.GlAktPrfDatum = QDate::currentDate();
    dm.GlParentLfdNr = 0;
}

// Answers true without a search outside tenant mode or when a customer is already active.
// Otherwise the old selection is cleared before the search opens and is not restored after a
// cancel, so callers that get false must not count on the previous customer key.
bool Kunden_Zuordnung(TDataModule01& dm, MenuHost& host, QChar u_adrart) {
    if (dm.GlMandSys == 0 || dm.GlLfdNr001 >= 1) return true;
    resetForAssignment(dm);
    dm.GlLfdNr001 = 0;
    dm.GlKdNr.clear();
    const KundIdentErg e = pickContact(host.hostWidget(), dm, u_adrart, QLatin1Char('U'), false, QString());
    if (e.Erg_LfdNr == 0) {
        host.setKundenPanel(QStringLiteral("Adress-Identifikation abgebrochen"));
        return false;
    }
    // Only kind 'K' turns the pick into the active customer; with another kind the result is still
    // true, but nothing is stored here.
    if (u_adrart == QLatin1Char('K')) setActiveCustomer(dm, e, e.Erg_ExtDBNr);
    return true;
}

bool MenuHost::assignCustomer(TDataModule01& dm, QChar u_adrart) { return Kunden_Zuordnung(dm, *this, u_adrart); }

// The first exact match wins. The pointer leads into `cmds`, so it is valid only while that vector
// lives unchanged; an unknown id gives null.
const MenuCommand* findCommand(const std::vector<MenuCommand>& cmds, const QString& id) {
    for (const MenuCommand& c : cmds)
        if (c.id == id) return &c;
    return nullptr;
}

namespace {

// false: the command ends here
bool runStep(TDataModule01& dm, MenuHost& host, const Step& s, bool& hinted) {
    switch (s.kind) {
    case Step::Right:
        if (Funktions_Zugriff(dm, s.text)) return true;
        if (!s.text2.isEmpty()) MessageService::warning(s.text2);
        return false;
    case Step::Reset:
        dm.Gl_ObjLfdNr = 0;
        dm.Gl_ParentLfdNr = 0;
        return true;
    case Step::Assign:
        return host.assignCustomer(dm, QLatin1Char('K'));
    case Step::AssignIfNone:
        return dm.GlLfdNr001 != 0 || host.assignCustomer(dm, QLatin1Char('K'));
    case Step::AssignIfNoneSoft:
        // The panel is rewritten only after a successful assignment. After a cancelled search the
        // text Kunden_Zuordnung put there stays, and the command goes on without a customer.
        if (dm.GlLfdNr001 == 0 && host.assignCustomer(dm, QLatin1Char('K')))
            host.setKundenPanel(Versorg_KundenPanel(dm, host.menuKind()));
        return true;
    case Step::Panel:
        host.setKundenPanel(Versorg_KundenPanel(dm, host.menuKind()));
        return true;
    case Step::Refuse:
        return ownDatabaseCheck(dm, OwnDbVariant::Refuse) == OwnDbOutcome::GoOn;
    case Step::Note:
        ownDatabaseCheck(dm, OwnDbVariant::Note);
        return true;
    case Step::Divert:
    case Step::DivertBelow9:
        // Level 9 skips the check altogether; level 8 still goes through it and can be diverted.
        if (s.kind == Step::DivertBelow9 && dm.GlZugriff >= 9) return true;
        if (ownDatabaseCheck(dm, OwnDbVariant::Divert) == OwnDbOutcome::Divert) {
            // The target runs nested inside this command, and the false that follows keeps the
            // original window from opening. A Divert step in the target's own entry would lead
            // back here again and again while GlExtDBNr stays set.
            host.runCommandById(kDivertTarget);
            return false;
        }
        return true;
    case Step::TransferStrings:
        for (QString* v : {&dm.paths.VuString1, &dm.paths.VuString2, &dm.paths.VuString3, &dm.paths.VuString4,
                           &dm.paths.VuString6, &dm.paths.VuString9})
            v->clear();
        return true;
    case Step::KarteiStrings:
        // Unlike TransferStrings, this leaves VuString1 standing.
        for (QString* v : {&dm.paths.VuString2, &dm.paths.VuString3, &dm.paths.VuString4, &dm.paths.VuString6, &dm.paths.VuString9})
            v->clear();
        return true;
    case Step::ClearAtrNrS:
        dm.GlAtrNrS.clear();
        return true;
    case Step::ClearAtrNrSOrg:
        dm.GlAtrNrS_Org.clear();
        return true;
    case Step::ClearCustomer:
        // Clears only the number and the key; the names stay. clearActiveCustomer is the more
        // thorough reset.
        dm.GlLfdNr001 = 0;
        dm.GlKdNr.clear();
        return true;
    case Step::NoActiveCustomer:
        dm.GlLfdNr001 = 0;
        host.setKundenPanel(QStringLiteral("kein Kunde aktiv "));
        return true;
    case Step::Hint:
        host.showHint(s.text);
        // Tells runMenuCommand that a hint is showing and has to be taken down, also when a later
        // step ends the command.
        hinted = true;
        return true;
    case Step::Confirm:
        // a database run that may overwrite data: Enter answers No
        return MessageService::show(platform::MsgKind::WarningNoOk, s.text, {}, platform::MsgAnswer::No) == platform::MsgAnswer::Ok;
    case Step::Warn:
        MessageService::warning(s.text);
        return true;
    }
    // Every Kind has a case that returns. A new one added without a case would be passed over and
    // the command would go on.
    return true;
}

} // namespace

// Names and values are parallel lists, so keep them in the same order and length. The area is
// decoded as UTF-8 because it may hold umlauts, while the class name is read as Latin-1.
WindowCall windowCall(const char* cls, const char* area, QStringList names, QVariantList args) {
    return WindowCall{QLatin1String(cls), QString::fromUtf8(area), std::move(names), std::move(args)};
}

const QStringList kKundenArgs = {"OArt", "VArt", "Aufruf", "Kunde"};

const QString kFrageMandantEinzelDB = QStringLiteral(
    "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff Daten aus der Mandanten-Datenbank \r\nin die Einzeldatenbank zu übernehmen\r\n\r\n"
    "Soll der Vorgang fortgeführt werden?");

QString noRightText(const TDataModule01& dm) {
    return QStringLiteral("Zugriff:\r\n\r\nAls Benutzer <") + dm.GlBenutzer + QStringLiteral("> haben Sie keine Berechtigung für diese Funktion!");
}

MenuCommand abkCommand(const char* id, const char* right, const char* sa, const char* abk) {
    return MenuCommand{QString::fromUtf8(id), {{Step::Right, QString::fromUtf8(right)}},
                       windowCall("TFrm_AbkVw", "Kürzel-Verwaltung", {"u_sa", "u_abk"}, {QLatin1String(sa), QLatin1String(abk)})};
}

MenuCommand artikelCommand(const char* id) {
    return {QString::fromUtf8(id), {{Step::Right, "Artikel-Verwaltung"}, {Step::Reset}},
            windowCall("TFrm_ArtikelVw", "Artikel-Verwaltung", {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"},
                       {false, "", "", 0, 0})};
}

MenuCommand kontenCommand(const char* id) {
    return {QString::fromUtf8(id), {{Step::Right, "Kontenrahmen"}, {Step::Reset}},
            windowCall("TFrm_KontenVw", "Kontenrahmen", {"u_kontonr", "u_kontogruppe"}, {"", ""})};
}

// noRightText is evaluated while the table is being built, so the refusal names the user logged in
// at that moment; a table kept across a change of user would still carry the former name.
MenuCommand adressenCommand(const char* id, const TDataModule01& dm) {
    return {QString::fromUtf8(id), {{Step::Right, "Adress-Verwaltung", noRightText(dm)}, {Step::Reset}},
            windowCall("TFrm_Kunden", "Adress-Verwaltung", kKundenArgs, {"I", "A", "M", "0"})};
}

void appendSharedCommands(std::vector<MenuCommand>& c) {
    using S = Step;
    c.push_back(abkCommand("Kartei-Eingabearten", "Kürzelverwaltung-Kartei", "K", ""));
    c.push_back(abkCommand("Feld-Inhalte", "Kürzelverwaltung-Feldinhalt", "FI", ""));
    c.push_back(abkCommand("Allgemeine Kürzel", "Kürzelverwaltung-Allgemein", "A", ""));
    const MenuCommand shared[] = {
        {"&Benutzer-Verwaltung", {{S::Right, "Personal-Verwaltung"}, {S::Reset}},
         windowCall("TFrm_Personal", "Personal-Verwaltung", kKundenArgs, {"M", "M", "S", ""})},
        {"Stammdaten aus CSV", {{S::Right, "Daten-Import"}}, windowCall("TFrmVAKO_ImpCSV", "Stammdaten-Import")},
        // the window lets him do what his own document rights let him
        {"Dokumenten-Verwaltung", {},
         windowCall("TFrmA_DokuVW", "Dokumenten - Verwaltung",
                    {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr", "ueb_dokart", "ueb_titel", "Berecht"}),
         MenuCommand::After::Nothing, {},
         [](TDataModule01& dm) { return QVariantList{false, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", dokumentRechte(dm)}; }},
        {"&Buchungen", {{S::Right, "Buchhaltung"}, {S::Reset}}, windowCall("TFrm_VAKO_Buchen", "Buchungen")},
        {"&Rechnungen ausbuchen", {{S::Right, "Zahlungseingang"}, {S::Reset}},
         windowCall("TFrmVAKO_ZahEinVw", "Ausbuchen Rechnung", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {false, 0, 0, ""})},
        {"Buchungs-Kontroll-Listen", {{S::Right, "Buchhaltung"}, {S::Reset}}, windowCall("TFrmVAKO_BuchLi_Anf", "Buchungs-Kontroll-Listen")},
        {"Firmen-&Stammdaten", {{S::Right, "Firmen-Stammdaten"}}, windowCall("TFrm_FStamm", "Firmen-Stammdaten", {"ParArt"}, {""})},
        {"&Buchhaltungs-Parameter", {{S::Right, "Buchhaltung"}}, windowCall("TFrmBuchPar", "Buchhaltungs-Parameter")},
        {"Wechsel Datenbank",
         {{S::Warn, "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff die Datenbank zu wechseln!\r\nWenn Sie sich nicht SICHER sind, brechen Sie ab!"}},
         {}},
        {"Datenbank erstellen",
         {{S::Confirm, "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff eine NEUE Datenbank anzulegen!\r\nSoll der Vorgang fortgeführt werden?"}},
         windowCall("TFrm_A_CreateMandant", "Mandanten-Datenbank")},
        {"TEST", {}, windowCall("TFrmTest_VAKO001", "Test_VAKO001")},
    };
    // The insert has to come before abStufe, which can only mark entries already in the vector.
    c.insert(c.end(), std::begin(shared), std::end(shared));
    // the database tools, the test grid and the import are the service level's alone
    abStufe(c, {"Wechsel Datenbank", "Datenbank erstellen", "TEST", "Stammdaten aus CSV"}, 99);
}

// Every entry with a matching id gets the level. An id that matches nothing is passed over without
// notice, so a caption changed in the table must be changed in these lists too, or the entry stays
// at level 0.
void abStufe(std::vector<MenuCommand>& cmds, std::initializer_list<const char*> ids, int stufe) {
    for (const char* id : ids)
        for (MenuCommand& c : cmds)
            if (c.id == QString::fromUtf8(id)) c.stufe = stufe;
}

// Compares whole captions, which is why two spellings for ending the program are listed. Renaming
// a menu entry without changing this list takes its exemption away.
bool offenOhneKonto(const QString& id) {
    static const QStringList offen{QStringLiteral("&Ende Programm"), QStringLiteral("Programm Be&enden"), QStringLiteral("Benutzer-Anmeldung"),
                                   QStringLiteral("Hilfe-Dokumente"), QStringLiteral("Konfiguration"), QStringLiteral("&Arbeitsplatz-Info")};
    return offen.contains(id);
}

// An empty text from befehlVerweigert means permission. If the judgement itself fails with a
// database error, the command is refused rather than let through; other exceptions pass on to the
// caller.
bool befehlFreigegeben(TDataModule01& dm, const QString& id, int stufe) {
    try {
        if (const QString nein = befehlVerweigert(dm, id, stufe); !nein.isEmpty()) {
            MessageService::warning(nein);
            return false;
        }
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + datenbankFehler(e));
        return false;
    }
    return true;
}

// Nothing is rolled back when a step ends the command: after a Reset followed by a cancelled
// Assign, the object and parent numbers remain 0. In that case neither the action nor the panel
// update runs.
bool runMenuCommand(TDataModule01& dm, MenuHost& host, const MenuCommand& cmd) {
    if (!befehlFreigegeben(dm, cmd.id, cmd.stufe)) return false;
    bool hinted = false;
    for (const Step& s : cmd.steps) {
        if (!runStep(dm, host, s, hinted)) {
            if (hinted) host.showHint(QString());
            return false;
        }
    }
    if (!cmd.call.className.isEmpty()) {
        // Lets pending paint events through so the hint can appear; without this, showing and
        // hiding could both happen before anything is drawn.
        if (hinted) QCoreApplication::processEvents();
        if (hinted) host.showHint(QString());
        // A copy, because the table entry is const and arguments worked out for this opening must
        // not stay in it for the next.
        WindowCall call = cmd.call;
        if (cmd.argsAtOpen) call.args = cmd.argsAtOpen(dm);
        WindowRegistry::open(host.hostWidget(), dm, call);
    }
    if (cmd.action) cmd.action(dm);
    switch (cmd.after) {
    case MenuCommand::After::Nothing: break;
    case MenuCommand::After::PanelPlain: host.setKundenPanel(kundenPanelPlain(dm)); break;
    case MenuCommand::After::PanelPlainThenFull:
        // In tenant mode the panel is set twice in a row, and the full text is the one that
        // remains.
        if (dm.GlMandSys != 0) host.setKundenPanel(kundenPanelPlain(dm));
        host.setKundenPanel(Versorg_KundenPanel(dm, host.menuKind()));
        break;
    case MenuCommand::After::PanelPlainInTenantMode:
        if (dm.GlMandSys != 0) host.setKundenPanel(kundenPanelPlain(dm));
        break;
    }
    return true;
}

} // namespace core
