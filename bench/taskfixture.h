#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace bench {

// A task file of `count` tasks, as a user's agenda fills up: mostly one-off tasks over this year
// and the next, some of them finished, with daily, weekly, monthly and yearly ones among them, in
// no particular order and often at the same hour.
inline std::string taskFile(int count)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    ::localtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    static const char letters[] = "EEEEESMADE";
    std::string out;
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int k = 1; k <= count; ++k) {
        char fecha[16];
        std::snprintf(fecha, sizeof fecha, "%02u/%02u/%02d", 1 + next(28), 1 + next(12), (year - 1 + int(next(3))) % 100);
        char hora[8];
        if (next(4) == 0)
            std::snprintf(hora, sizeof hora, "  :  ");
        else
            std::snprintf(hora, sizeof hora, "%02u:%02u", 8 + next(12), 15 * next(4));
        const char letter = letters[next(sizeof letters - 1)];
        out += "Tarea numero " + std::to_string(k) + " de la agenda\r\n";
        out += std::string(fecha) + "\r\n" + hora + "\r\n";
        out += std::string(next(3) == 0 ? "X" : " ") + "\r\n";
        out += std::string(next(5) == 0 ? "X" : " ") + "\r\n";
        out += std::string(1, letter) + "\r\n";
        out += "------------------------\r\n";
    }
    return out;
}

} // namespace bench
