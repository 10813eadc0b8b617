#pragma once
#include <QList>
#include <QString>

namespace core { struct TDataModule01; }

// The ways of reaching one contact: the communication fields of its row and the entries an older
// system kept for it in a legacy table, which only databases taken over from that system have.
namespace contacts {

struct KommZeile {
    QString art;      // first column: "Telefon", a section heading, or the legacy entry's kind
    QString inhalt;   // second column: number, address or the heading's marker
    bool operator==(const KommZeile&) const = default;
};

// The rows of the overview in their order: the main heading, "Telefon" (also when empty), the other
// fields that are not empty, the legacy heading and the legacy entries of ueb_lfdnr001. A missing
// contact shows an empty telephone; a missing legacy table or a failing query shows no legacy entries.
QList<KommZeile> kommUebersicht(core::TDataModule01& dm, int ueb_lfdnr001);

} // namespace contacts
