#include "core/MenCommands.h"

#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "platform/MessageService.h"

#include <QApplication>

namespace core {

using platform::MessageService;

const QString kDivertTarget = QStringLiteral("&Kunden-Bearbeitung");

bool Kunden_Zuordnung(TDataModule01& dm, MenuHost& host, QChar u_adrart) {
    if (dm.GlMandSys == 0 || dm.GlLfdNr001 >= 1) return true;
    dm.Gl_ObjLfdNr = 0;
    dm.GlLfdNr001 = 0;
    dm.GlKdNr.clear();
    dm.Gl_ParentLfdNr = 0;
    dm.GlAktPrfArt = QStringLiteral(" ");
    dm.GlAktPrfDatum = QDate::currentDate();
    dm.GlParentLfdNr = 0;
    const KundIdentErg e = pickContact(host.hostWidget(), dm, u_adrart, QLatin1Char('U'), false, QString());
    if (e.Erg_LfdNr == 0) {
        host.setKundenPanel(QStringLiteral("Adress-Identifikation abgebrochen"));
        return false;
    }
    if (u_adrart == QLatin1Char('K')) {
        dm.GlLfdNr001 = e.Erg_LfdNr;
        dm.GlSuchName = e.Erg_SName;
        dm.GlKName1 = e.Erg_Name1;
        dm.GlKName2 = e.Erg_name2;
        dm.GlKdNr = e.Erg_KdNR;
        dm.GlExtDBNr = e.Erg_ExtDBNr;
        dm.GlKPLZ = e.erg_plz;
        dm.GlKOrt = e.erg_ort;
        dm.GlKStrasse = e.erg_strasse;
        dm.GlKKoordN = e.Erg_KoordN;
        dm.GlKKoordO = e.Erg_KoordO;
    }
    return true;
}

bool MenuHost::assignCustomer(TDataModule01& dm, QChar u_adrart) { return Kunden_Zuordnung(dm, *this, u_adrart); }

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
        if (s.kind == Step::DivertBelow9 && dm.GlZugriff >= 9) return true;
        if (ownDatabaseCheck(dm, OwnDbVariant::Divert) == OwnDbOutcome::Divert) {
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
        dm.GlLfdNr001 = 0;
        dm.GlKdNr.clear();
        return true;
    case Step::NoActiveCustomer:
        dm.GlLfdNr001 = 0;
        host.setKundenPanel(QStringLiteral("kein Kunde aktiv "));
        return true;
    case Step::Hint:
        host.showHint(s.text);
        hinted = true;
        return true;
    case Step::Confirm:
        return MessageService::warnNoOk(s.text);
    case Step::Warn:
        MessageService::warning(s.text);
        return true;
    }
    return true;
}

} // namespace

bool runMenuCommand(TDataModule01& dm, MenuHost& host, const MenuCommand& cmd) {
    bool hinted = false;
    for (const Step& s : cmd.steps) {
        if (!runStep(dm, host, s, hinted)) {
            if (hinted) host.showHint(QString());
            return false;
        }
    }
    if (!cmd.call.className.isEmpty()) {
        if (hinted) QApplication::processEvents();
        if (hinted) host.showHint(QString());
        WindowCall call = cmd.call;
        if (cmd.argsAtOpen) call.args = cmd.argsAtOpen(dm);
        WindowRegistry::open(host.hostWidget(), dm, call);
    }
    if (cmd.action) cmd.action(dm);
    switch (cmd.after) {
    case MenuCommand::After::Nothing: break;
    case MenuCommand::After::PanelPlain: host.setKundenPanel(kundenPanelPlain(dm)); break;
    case MenuCommand::After::PanelPlainThenFull:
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
