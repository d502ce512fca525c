#pragma once
// The subcommands of vrx. Each returns the exit status: 0 no file failed, 1 some failed,
// 2 bad usage or bad input (the reason on stderr).

namespace vrx::cli {

int replaceCommand(int argc, char** argv);
int batchCommand(int argc, char** argv);
int renameCommand(int argc, char** argv);
int findCommand(int argc, char** argv);
int listCommand(int argc, char** argv);
int copyCommand(int argc, char** argv);
int moveCommand(int argc, char** argv);
int deleteCommand(int argc, char** argv);
int undoCommand(int argc, char** argv);

}  // namespace vrx::cli
