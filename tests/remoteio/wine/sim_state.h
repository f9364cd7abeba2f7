// What the simulated module last wrote to its state file: bytes and frames it received, the
// line settings the port was given, and every holding register of every module.
#pragma once

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

struct SimState {
    bool read = false;
    std::uint64_t bytes = 0;
    std::uint64_t frames = 0;
    std::string line;                                       // "115200 N 8 1"
    std::map<std::pair<int, int>, std::uint16_t> registers; // (module, index) -> value

    std::uint16_t Register(int module, int index) const {
        const auto found = registers.find({module, index});
        return found == registers.end() ? 0xDEAD : found->second;
    }

    // path is the Windows form (Z:\...) of the file the simulator rewrites.
    static SimState Read(const std::string& path) {
        SimState state;
        std::ifstream file(path);
        std::string row;
        while (std::getline(file, row)) {
            std::istringstream fields(row);
            std::string key;
            fields >> key;
            if (key == "bytes")
                fields >> state.bytes;
            else if (key == "frames")
                fields >> state.frames;
            else if (key == "line")
                std::getline(fields >> std::ws, state.line);
            else if (key == "register") {
                std::string module, index, value;
                fields >> module >> index >> value;
                state.registers[{Number(module, 16), Number(index, 10)}] =
                    static_cast<std::uint16_t>(Number(value.substr(2), 16));
            }
        }
        state.read = !state.line.empty();
        return state;
    }

private:
    static int Number(const std::string& text, int base) {
        int value = -1;
        std::from_chars(text.data(), text.data() + text.size(), value, base);
        return value;
    }
};
