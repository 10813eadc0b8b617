/*
 * Puts an empty-list check in front of both list prints: without rows the user gets the warning
 * and no report is built, otherwise the report made from rows and title lines goes straight to the
 * preview over the parent.
 */
#include "contacts/VAKO_KKLi_form.h"

#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "report/Report.h"

namespace contacts {

void printKarteiListe(QWidget* parent, core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen) {
    if (rows.isEmpty()) {
        platform::MessageService::warning(kListeKeineDaten);
        return;
    }
    report::showPreview(karteiListeReport(dm, rows, titelZeilen), parent);
}

void printFaktListe(QWidget* parent, core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen) {
    if (rows.isEmpty()) {
        platform::MessageService::warning(kListeKeineDaten);
        return;
    }
    report::showPreview(faktListeReport(dm, rows, titelZeilen), parent);
}

} // namespace contacts
