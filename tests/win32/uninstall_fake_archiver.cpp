// Stands in for the archiver "Kivora.exe": leaves a file in its current directory to show it
// was started there.
#include <cstdio>

int main() {
    std::FILE* file = std::fopen("archiver-started.txt", "w");
    if (!file)
        return 1;
    std::fputs("started\n", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
