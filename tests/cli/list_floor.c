/* The least work that listing a save file's slots takes: open it and read the six number and name fields.
   scripts/bench-cli.sh measures `sorvane list` against it. */
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    FILE* save = fopen(argv[1], "rb");
    if (!save) return 1;
    unsigned sum = 0;
    for (int slot = 0; slot < 6; slot++) {
        unsigned char number[2], name[240];
        long start = 0x40000L + slot * 0x6810L;
        if (fseek(save, start + 0x64, SEEK_SET) != 0 || fread(number, 1, 2, save) != 2) return 1;
        if (fseek(save, start + 0x80, SEEK_SET) != 0 || fread(name, 1, 240, save) != 240) return 1;
        sum += number[0] + number[1] + name[0];
    }
    fclose(save);
    return sum == 0xFFFFFFFFu; /* keeps the reads from being dropped */
}
