/*
 * Governs which edit mode a form is in and whether the user has typed something unsaved. wechsle
 * asks erlaubt before it changes the mode; typing raises the change flag, and saving or discarding
 * clears it. EditStates keeps one such state per table name and creates it on first non-const
 * access with the shared rights.
 */
#include "core/EditState.h"

#include "core/DataModule.h"

namespace core {

QChar modusBuchstabe(Modus m) {
    switch (m) {
    case Modus::Aendern: return QLatin1Char('E');
    case Modus::Neu: return QLatin1Char('I');
    case Modus::Loeschen: return QLatin1Char('D');
    default: return QLatin1Char('B');
    }
}

Modus modusAus(QChar b) {
    switch (b.toUpper().unicode()) {
    case 'E': return Modus::Aendern;
    case 'I':
    case 'N': return Modus::Neu;
    case 'D': return Modus::Loeschen;
    default: return Modus::Info;
    }
}

// A snapshot: later changes to dm do not reach it. The order must follow the struct's fields,
// since the values are assigned by position.
Bearbeitungsrechte Bearbeitungsrechte::aus(const TDataModule01& dm) {
    return {dm.GlZ1 != 0, dm.GlZ3 != 0, dm.GlZ4 != 0, dm.GlZ5 != 0};
}

ModusAnzeige modusAnzeige(Modus m) {
    switch (m) {
    case Modus::Aendern: return {QStringLiteral("Aend"), QStringLiteral("yellow"), QStringLiteral("blue")};
    case Modus::Neu: return {QStringLiteral("Neu"), QStringLiteral("blue"), QStringLiteral("white")};
    case Modus::Loeschen: return {QStringLiteral("LOE"), QStringLiteral("red"), QStringLiteral("black")};
    default: return {QStringLiteral("Info"), QStringLiteral("rgb(234,232,227)"), QStringLiteral("black")};
    }
}

bool EditState::erlaubt(Modus ziel, const Bearbeitungsrechte& r) const {
    if (ziel == modus_ || ziel == Modus::Info) return true;
    const bool vonInfo = modus_ == Modus::Info;
    switch (ziel) {
    case Modus::Aendern: return vonInfo && (r.voll || r.aendern);
    case Modus::Neu: return vonInfo && (r.voll || r.anlegen);
    // Delete is the only edit mode that may also start from change; from new it is refused
    // whatever the rights, as the form must first return to browse.
    case Modus::Loeschen: return (vonInfo || modus_ == Modus::Aendern) && (r.voll || r.loeschen);
    default: return false;
    }
}

bool EditState::wechsle(Modus ziel, bool rechtVomAufrufer) {
    if (!erlaubt(ziel, rechtVomAufrufer ? Bearbeitungsrechte::alle() : rechte_)) return false;
    modus_ = ziel;
    return true;
}

void EditState::getippt() {
    if (immerOffen_ || modus_ != Modus::Info) geaendert_ = true;
}

void EditState::gespeichert(Modus danach) {
    // Any argument other than change ends in browse, so a saved row cannot stay in new mode.
    modus_ = danach == Modus::Aendern ? Modus::Aendern : Modus::Info;
    geaendert_ = false;
}

void EditState::verworfen() {
    modus_ = Modus::Info;
    geaendert_ = false;
}

EditState& EditStates::operator[](const QString& tabelle) {
    return states_.try_emplace(tabelle, rechte_, immerOffen_).first->second;
}

const EditState& EditStates::operator[](const QString& tabelle) const {
    const auto it = states_.find(tabelle);
    // A lookup here adds no table; an unknown one reads as browsing and unchanged.
    return it == states_.end() ? leer_ : it->second;
}

bool EditStates::geaendert() const {
    for (const auto& [tabelle, s] : states_)
        if (s.geaendert()) return true;
    return false;
}

void EditStates::verworfen() {
    for (auto& [tabelle, s] : states_) s.verworfen();
}

} // namespace core
