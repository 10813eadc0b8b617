/*
 * Fills a test database with a chart of 32 accounts and supplies the parameter values that refer
 * to it. The rows and the tax rates come from one function, the list of parameter names and
 * account numbers from a second, and a third stores that list and hands back the resulting
 * standard accounts. The third writes no account rows, so a test that needs the chart as well as
 * the parameters has to call both. Each account number in the parameter list also occurs in the
 * chart, and a change to one side has to be carried over to the other.
 */
#pragma once
#include "accounting/BuchPar.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"

#include <QList>
#include <tuple>

// A small chart of accounts with every standard account of the parameters, the rates 19/7/16/5, and the
// parameters "KtoPar" pointing at it. Account 9999 exists but may not be booked.
namespace testkonten {

inline void legeAn(core::TDataModule01& dm) {
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    // Each entry holds LfdNr, Konto, KtoArt and KontoBez in that order. Four accounts have no
    // parameter pointing at them: 1000, 1200, 4000 and 9999.
    const QList<std::tuple<int, const char*, int, const char*>> konten{
        {1, "1000", 1, "Kasse"},           {2, "1200", 1, "Bank"},             {3, "1400", 1, "Forderungen"},
        {4, "1600", 2, "Verbindlichkeiten"}, {5, "1576", 1, "Vorsteuer 19"},  {6, "1571", 1, "Vorsteuer 7"},
        {7, "1575", 1, "Vorsteuer 16"},    {8, "1570", 1, "Vorsteuer 5"},     {9, "1776", 2, "Umsatzsteuer 19"},
        {10, "1771", 2, "Umsatzsteuer 7"}, {11, "1775", 2, "Umsatzsteuer 16"}, {12, "1773", 2, "Umsatzsteuer 5"},
        {13, "4000", 3, "Material"},       {14, "3730", 3, "Erh. Skonti frei"}, {15, "3731", 3, "Erh. Skonti 7"},
        {16, "3736", 3, "Erh. Skonti 19"}, {17, "3733", 3, "Erh. Skonti 16"}, {18, "3734", 3, "Erh. Skonti 5"},
        {19, "8730", 3, "Gew. Skonti frei"}, {20, "8731", 3, "Gew. Skonti 7"}, {21, "8736", 3, "Gew. Skonti 19"},
        {22, "8733", 3, "Gew. Skonti 16"}, {23, "8734", 3, "Gew. Skonti 5"},   {24, "8000", 4, "Erlöse"},
        {25, "8120", 4, "Erlöse frei"},    {26, "8300", 4, "Erlöse 7"},       {27, "8400", 4, "Erlöse 19"},
        {28, "8410", 4, "Erlöse 16"},      {29, "8310", 4, "Erlöse 5"},       {30, "8200", 4, "Erlösminderung 19"},
        {31, "8210", 4, "Erlösminderung 16"}, {32, "9999", 1, "Gesperrt"}};
    // The names contain umlauts and are therefore decoded as UTF-8. Verwendung becomes 0 for 9999
    // and 1 for the rest, which gives tests one account that exists but is blocked.
    for (const auto& [nr, konto, art, bez] : konten)
        core::insertRecord(dm.db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Konto", konto}, {"KontoBez", QString::fromUtf8(bez)},
                                        {"KtoArt", art}, {"Verwendung", QString::fromLatin1(konto) == "9999" ? 0 : 1}});
}

inline QList<std::pair<QString, QString>> kontoParameter() {
    // The number ending a name is the tax rate of its account, so KontoUSt7 leads to 1771,
    // "Umsatzsteuer 7". The rate-free discounts are spelled differently, KontoErhSkonti00 but
    // KontoGewSkonti0, and have to stay that way to match the parameter names.
    return {{"KontoFord", "1400"},        {"KontoVerb", "1600"},         {"KontoErloes", "8000"},       {"KontoVorg0", "8120"},
            {"KontoVorg7", "8300"},       {"KontoVorg19", "8400"},       {"KontoErloesMind19", "8200"}, {"KontoUSt7", "1771"},
            {"KontoUSt19", "1776"},       {"KontoVSt7", "1571"},         {"KontoVSt19", "1576"},        {"KontoErhSkonti00", "3730"},
            {"KontoErhSkonti7", "3731"},  {"KontoErhSkonti19", "3736"},  {"KontoGewSkonti0", "8730"},   {"KontoGewSkonti7", "8731"},
            {"KontoGewSkonti19", "8736"}, {"KontoVorg5", "8310"},        {"KontoVorg16", "8410"},       {"KontoErloesMind16", "8210"},
            {"KontoUSt5", "1773"},        {"KontoUSt16", "1775"},        {"KontoVSt5", "1570"},         {"KontoVSt16", "1575"},
            {"KontoErhSkonti5", "3734"},  {"KontoErhSkonti16", "3733"},  {"KontoGewSkonti5", "8734"},   {"KontoGewSkonti16", "8733"}};
}

inline accounting::StandardKonten speichereParameter(core::TDataModule01& dm) {
    accounting::BuchParameter p(dm);
    p.speichern(accounting::par::KtoPar, kontoParameter());
    return p.konten();
}

} // namespace testkonten
