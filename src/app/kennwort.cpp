// quorvik-kennwort: prints the argon2id digest of a password read from standard input, for the
// configuration key [Anwendung] ServiceKennwort. The program itself takes no arguments.
#include "core/VakoZugang.h"

#include <iostream>
#include <string>

int main() {
    std::string pwd;
    std::getline(std::cin, pwd);
    const QString digest = core::Kennwort_Digest(QString::fromStdString(pwd));
    if (digest.isEmpty()) return 1;
    std::cout << digest.toStdString() << std::endl;
    return 0;
}
