/*
 * Takes a task list from a window's argument list to its finished or discarded state. The
 * arguments become a selection, the selected rows become a list, and the list is registered before
 * it is laid out. Whether there was output, and whether to book, is settled next and handed to
 * listeAbschliessen, whose result goes back to the caller. Each early exit returns an empty
 * ListenLauf.
 */
#include "tasks/SPP_Aufgaben_Liste_form.h"

#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "tasks/SPP_Aufgaben_Liste.h"

namespace tasks {

TFrmSPP_Aufgaben_Liste_Druck::TFrmSPP_Aufgaben_Liste_Druck(core::TDataModule01& dm, QWidget* parent) : dm_(dm) {
    zeigeVorschau = [parent](const report::Document& doc) {
        report::PreviewDialog d(doc, parent);
        d.exec();
        return d.printed();
    };
}

void TFrmSPP_Aufgaben_Liste_Druck::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrmSPP_Aufgaben_Liste"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  TFrmSPP_Aufgaben_Liste_Druck f(dm, parent);
                                  return f.drucken(a).ausgabe ? 1 : 0;
                              });
}

ListenLauf TFrmSPP_Aufgaben_Liste_Druck::drucken(const QVariantList& args) {
    using platform::MessageService;
    const QString art = args.value(0).toString();
    // The first letter decides, in either case: "p" gives 'P', and a missing or empty argument
    // gives 'A'.
    const QChar vart = art.isEmpty() ? QLatin1Char('A') : art.at(0).toUpper();
    ListenAuswahl a;
    a.sort = args.value(1).toInt();
    QList<int> nummern;
    for (const QVariant& v : args.value(6).toList()) nummern << v.toInt();
    a.nurAufgaben = nummern;

    db::Rows rows;
    try {
        rows = SQL_Aufgaben(dm_, a);
    } catch (const db::DbError& e) {
        MessageService::error(e.what());
        return {};
    }
    if (rows.isEmpty()) {
        MessageService::warning(kKeineListe);
        return {};
    }
    TFrmSPP_Aufgaben_Liste liste(dm_, vart, a.sort, args.value(2).toString(), args.value(3).toString(), args.value(4).toString(),
                                 args.value(5).toInt(), rows);
    // Must come before dokument(), because the list number and the names exist only after
    // registration.
    if (!liste.registrieren().ok()) {
        MessageService::error(kRegisterFehler);
        return {};
    }
    const bool nurPdf = vart == QLatin1Char('P');
    // The order matters: 'P' opens no preview, and a printed preview skips the PDF question.
    const bool ausgabe = nurPdf || zeigeVorschau(liste.dokument()) || MessageService::confirm(kPdfFrageListe);
    // The question is asked only when there is output and buchenFragen() agrees; otherwise buchen
    // is true unasked.
    const bool buchen = !ausgabe || !liste.buchenFragen() || MessageService::confirm(kBuchenFrage);
    const ListenLauf lauf = listeAbschliessen(liste, ausgabe, buchen);
    if (!lauf.fehler.isEmpty()) MessageService::error(lauf.fehler);
    return lauf;
}

} // namespace tasks
