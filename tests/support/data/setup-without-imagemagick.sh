# tools/setup.sh with ImageMagick taken off the test packages, for the package check's own test:
# tools/check-test-packages.sh must then name ImageMagick's import, which the window tests run.
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/setup.sh"
kept=()
for package in "${ZQ3_TEST_PACKAGES[@]}"; do
    [[ "$package" == imagemagick* ]] || kept+=("$package")
done
ZQ3_TEST_PACKAGES=("${kept[@]}")
