#pragma once
// A twin's CSV file the bare way: the values as the engine gives them out as text, formatted into one byte
// buffer as the program shows them, and the file written as the program writes its files.
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

class BareCsv {
public:
    explicit BareCsv(std::string& out) : o_(out) {}
    void zahl(const char* v, int n) {
        if (v) o_.append(v, std::size_t(n));
    }
    void datum(const char* v, int n) {
        if (!v || n < 10) return;
        const char d[10] = {v[8], v[9], '.', v[5], v[6], '.', v[0], v[1], v[2], v[3]};
        o_.append(d, 10);
    }
    // "-12.3" (SQLite's text of a REAL) or "12.345" (NUMERIC) as "-12,300"
    void stand(const char* v, int n) {
        if (!v) return;
        const char* p = v;
        const char* const end = v + n;
        const bool minus = p < end && *p == '-';
        if (minus) ++p;
        long long ganz = 0, teil = 0;
        for (; p < end && *p != '.'; ++p) ganz = ganz * 10 + (*p - '0');
        int stellen = 0;
        if (p < end) ++p;
        for (; p < end && stellen < 3; ++p, ++stellen) teil = teil * 10 + (*p - '0');
        for (; stellen < 3; ++stellen) teil *= 10;
        if (p < end && *p >= '5' && ++teil == 1000) teil = 0, ++ganz;   // half away from zero
        const bool negativ = minus && (ganz != 0 || teil != 0);
        char buf[32];
        char* q = buf + sizeof buf;
        for (int k = 0; k < 3; ++k, teil /= 10) *--q = char('0' + teil % 10);
        *--q = ',';
        int ziffern = 0;
        do {
            if (ziffern > 0 && ziffern % 3 == 0) *--q = '.';
            *--q = char('0' + ganz % 10);
            ganz /= 10;
            ++ziffern;
        } while (ganz != 0);
        if (negativ) *--q = '-';
        o_.append(q, std::size_t(buf + sizeof buf - q));
    }
    void text(const char* v, int n) {
        if (!v) return;
        bool quote = false;
        for (int i = 0; i < n && !quote; ++i) quote = v[i] == ';' || v[i] == '"' || v[i] == '\r' || v[i] == '\n';
        if (quote) o_ += '"';
        const auto* p = reinterpret_cast<const unsigned char*>(v);
        const auto* const end = p + n;
        while (p < end) {
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b == '"' && quote) o_ += '"';
                o_ += char(b);
                ++p;
            } else if (b < 0xE0) {
                const auto u = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
                o_ += u <= 0xFF ? char(u) : hoch(u);   // Latin-1 as it stands
                p += 2;
            } else if (b < 0xF0) {
                o_ += hoch(char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
                p += 3;
            } else {
                o_ += "??";
                p += 4;
            }
        }
        if (quote) o_ += '"';
    }
    // a whole number, blank for 0 (a column that hides zeros)
    void zahlOhneNull(const char* v, int n) {
        if (v && !(n == 1 && v[0] == '0')) o_.append(v, std::size_t(n));
    }
    void trenner() { o_ += ';'; }
    void ende() { o_ += "\r\n"; }

private:
    // a character above U+00FF: one of the code page's 27 in 0x80..0x9F, else '?'
    static char hoch(char16_t u) {
        static constexpr char16_t tafel[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                               0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            if (tafel[i] == u) return char(0x80 + i);
        return '?';
    }
    std::string& o_;
};


// Written to a temporary in `ordner`, synced, renamed over `ziel`, the folder synced; exits on failure.
void dateiSchreiben(const std::string& inhalt, const QString& ziel, const QString& ordner);

} // namespace bench
