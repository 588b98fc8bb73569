// stub
int main() { return 1; }
