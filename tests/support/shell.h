// For tests that run programs through the shell and read what they leave.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// What the command writes on its standard output.
inline std::string shell_output(const std::string &command)
{
    std::string text;
    FILE *p = popen(command.c_str(), "r");
    if (p == nullptr)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    pclose(p);
    return text;
}

// s as one word of a shell command line; quoted only when it has to be.
inline std::string shell_word(const std::string &s)
{
    bool plain = !s.empty();
    for (char ch : s)
        if (!(isalnum((unsigned char)ch) || (ch != '\0' && strchr("/._-+,:=", ch) != nullptr)))
            plain = false;
    if (plain)
        return s;
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
