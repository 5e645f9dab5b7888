// make-ledger N FILE PASSWORD: writes a generated ledger of N records, the one the benchmarks
// use, to FILE under PASSWORD.

#include <QString>

#include <cstdio>

#include "ledgergenerator.h"

int main(int argc, char **argv)
{
    bool ok = false;
    const int records = argc == 4 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || records < 1) {
        std::fprintf(stderr, "usage: make-ledger N FILE PASSWORD  (N a whole number from 1)\n");
        return 2;
    }
    generateLedger(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), records, 1);
    return 0;
}
