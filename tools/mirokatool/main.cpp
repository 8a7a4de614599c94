#include "../common/commandregistry.h"

int main(int argc, char **argv)
{
    return CommandRegistry::dispatch(argc, argv);
}
